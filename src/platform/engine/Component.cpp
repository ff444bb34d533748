/*
 * Turns changes of the enabled flag into engine calls and passes routine calls to the scheduler,
 * with this component as owner where one is needed.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace lv {

const std::string& Component::Name() const {
    static const std::string none;
    return _object ? _object->Name() : none;
}

void Component::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    if (!IsAlive() || !_object || _destroyPending) return;
    if (value) {
        // The flag is already stored, so a component not yet awoken or under an inactive object
        // keeps the setting without being enabled now.
        if (_awoken && _object->ActiveInHierarchy()) EngineCore::EnableNow(this);
    } else {
        EngineCore::DisableNow(this, false);
    }
}

RoutineId Component::StartRoutine(Routine routine) { return RoutineScheduler::Start(this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { RoutineScheduler::Stop(id); }
void Component::StopAllRoutines() { RoutineScheduler::StopAll(this); }
bool Component::IsRoutineRunning(RoutineId id) const { return RoutineScheduler::IsRunning(id); }

}  // namespace lv
