#pragma once
// Base of every behaviour. The lifecycle hooks are called by the engine:
//   Awake      once, when the component first exists on an active object ("created")
//   OnEnable   whenever it becomes enabled on an active object
//   Start      once, before its first Update
//   Update     every frame;  LateUpdate  late in every frame
//   OnDisable  whenever it stops being enabled and active (also before OnDestroy)
//   OnDestroy  once, when it is destroyed, if Awake ran
//   OnParentChanged  when its object moved under another parent (SetParent)
// A component that does not override Update and LateUpdate leaves the frame loop after its
// first frame (so thousands of cards cost nothing per frame); a subclass must therefore
// never call this base class's Update or LateUpdate.
#include <string>

#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

namespace lv {

class Object;

class Component : public Entity {
public:
    Component() = default;
    ~Component() override = default;

    Object* GetObject() const { return _object; }
    Object* gameObject() const { return _object; }
    const std::string& Name() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool value);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const { return _enabledNow; }
    bool IsDestroyPending() const { return _destroyPending; }

    template <class T> T* GetComponent() const;

    // Routines hosted by this component. The first step runs at once; the routine ends
    // when it returns, when the host's object is deactivated or destroyed, or when stopped.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { _noUpdate = true; }
    virtual void LateUpdate() { _noLateUpdate = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnParentChanged() {}

private:
    friend class Object;
    friend class EngineCore;
    friend class RoutineScheduler;
    Object* _object = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledNow = false;
    bool _destroyPending = false;
    bool _startQueued = false;
    bool _noUpdate = false, _noLateUpdate = false;  // found not to override them
    int _updateIndex = -1;
    int _routineCount = 0;
};

}  // namespace lv
