/*
 * Drives the frame loop and takes components through their lifecycle, over one shared State.
 * Enabling a component puts it in the update list and the start queue, which RunStarts and
 * RunUpdates work through in Step. Destruction has stages: QueueDestroy notes a handle,
 * FlushDestroys runs the hooks and marks the entity dead, and FreeGraveyard releases the memory at
 * the end of the frame. Inside a build scope the hooks of new objects wait for the outermost
 * EndBuild. Nothing locks State, so other threads must hand their work over through Dispatch.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/BusyGate.h"
#include "platform/engine/Dispatch.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/ResetRegistry.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"

namespace lv {

namespace {
struct PhaseHandler {
    int id;
    FramePhase phase;
    std::function<void()> fn;
};

struct State {
    std::vector<Component*> updates;  // enabled components; null marks a removed entry
    // Number of null entries in updates; RunUpdates compacts the list once they outweigh the rest.
    size_t holes = 0;
    // The liveness id sits beside the raw pointer because the component may be freed before
    // RunStarts reaches it.
    std::vector<std::pair<Component*, Liveness::Id>> starts;
    std::vector<Handle<Object>> destroyObjects;
    std::vector<Handle<Component>> destroyComponents;
    std::vector<std::unique_ptr<Object>> deadObjects;
    std::vector<std::pair<Object*, Component*>> deadComponents;  // still owned by their object
    std::vector<Object*> created;  // objects made inside a build scope
    std::vector<Handle<Component>> createdComponents;  // added inside one to older objects
    int buildDepth = 0;
    bool inFrame = false;
    std::vector<PhaseHandler> phases;
    int nextPhaseId = 1;
};
State& S() {
    static State s;
    return s;
}

void RunPhase(FramePhase phase) {
    auto& ph = S().phases;
    // Index and size are read afresh each turn, since a handler may add others and move the
    // vector's storage.
    for (size_t i = 0; i < ph.size(); ++i)
        if (ph[i].phase == phase) {
            auto fn = ph[i].fn;  // the handler may remove itself
            fn();
        }
}

// Awake runs once even if the component itself is disabled; OnEnable also needs it enabled. On an
// inactive object nothing happens until Activate calls this again.
void AwakeAndEnable(Component* c) {
    if (!c->IsAlive() || c->IsDestroyPending()) return;
    Object* obj = c->GetObject();
    if (!obj->ActiveInHierarchy()) return;
    if (!EngineCore::AwokenOf(c)) {
        // Marked before the call, so an Awake that leads back here does not run a second time.
        EngineCore::MarkAwoken(c);
        EngineCore::CallAwake(c);
        // Awake may have destroyed the component or deactivated its object.
        if (!c->IsAlive() || !obj->ActiveInHierarchy()) return;
    }
    if (c->Enabled()) EngineCore::EnableNow(c);
}
}  // namespace

// ---- lifecycle ----

bool EngineCore::AwokenOf(Component* c) { return c->_awoken; }
void EngineCore::MarkAwoken(Component* c) { c->_awoken = true; }
void EngineCore::CallAwake(Component* c) { c->Awake(); }

// Hands ownership to the object, then chooses when the hooks run. On an object under construction
// they wait for EndBuild to activate it; on an older object inside a build scope the component
// waits in createdComponents; otherwise it wakes at once if the object is active.
void EngineCore::Attach(Object* obj, std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->_object = obj;
    obj->_components.push_back(std::move(c));
    if (obj->_constructing) return;
    if (Building()) S().createdComponents.emplace_back(raw);
    else if (obj->IsAlive() && obj->_activeInHierarchy) AwakeAndEnable(raw);
}

void EngineCore::EnableNow(Component* c) {
    if (c->_enabledNow || c->_destroyPending || !c->IsAlive()) return;
    // The flag, update list and start queue are all set before OnEnable, so a hook that disables
    // the component again finds complete state to undo.
    c->_enabledNow = true;
    auto& s = S();
    if (!(c->_noUpdate && c->_noLateUpdate)) {
        c->_updateIndex = static_cast<int>(s.updates.size());
        s.updates.push_back(c);
    }
    // _startQueued survives a disable, so switching off and on before RunStarts does not queue the
    // component twice.
    if (!c->_started && !c->_startQueued) {
        c->_startQueued = true;
        s.starts.emplace_back(c, c->LivenessId());
    }
    c->OnEnable();
}

void EngineCore::DisableNow(Component* c, bool stopRoutines) {
    // Comes before the early return, so routines stop even on a component that was not enabled.
    if (stopRoutines) RoutineScheduler::StopAll(c);
    if (!c->_enabledNow) return;
    c->_enabledNow = false;
    auto& s = S();
    if (c->_updateIndex >= 0) {
        // Nulled, not erased: RunUpdates may be in the middle of the list, and erasing would shift
        // the indices other components hold.
        s.updates[static_cast<size_t>(c->_updateIndex)] = nullptr;
        c->_updateIndex = -1;
        ++s.holes;
    }
    c->OnDisable();
}

// Sets the object and its subtree active in the hierarchy; Awake and OnEnable run per
// component, parents before children.
void EngineCore::Activate(Object* obj) {
    if (!obj->IsAlive() || obj->_activeInHierarchy) {
        if (obj->IsAlive() && !obj->_constructing) {
            // Already active (a root created active): make sure its components are awake.
            for (size_t i = 0; i < obj->_components.size(); ++i) AwakeAndEnable(obj->_components[i].get());
        }
    } else {
        obj->_activeInHierarchy = true;
        // During construction only the flag is set; EndBuild brings the hooks later.
        if (!obj->_constructing)
            for (size_t i = 0; i < obj->_components.size(); ++i) {
                AwakeAndEnable(obj->_components[i].get());
                // A hook may have deactivated the object, and the remaining components must then
                // stay asleep.
                if (!obj->_activeInHierarchy) return;
            }
    }
    for (size_t i = 0; i < obj->_children.size(); ++i) {
        Object* ch = obj->_children[i];
        if (!obj->_activeInHierarchy) return;
        if (ch->_activeSelf) Activate(ch);
    }
}

void EngineCore::Deactivate(Object* obj) {
    if (!obj->_activeInHierarchy) return;
    // Cleared before the hooks, so OnDisable already sees the object as inactive.
    obj->_activeInHierarchy = false;
    for (size_t i = 0; i < obj->_components.size(); ++i) {
        Component* c = obj->_components[i].get();
        if (c->IsAlive()) DisableNow(c, true);
    }
    for (size_t i = 0; i < obj->_children.size(); ++i) Deactivate(obj->_children[i]);
}

// ---- destruction ----

namespace {
void DisableTree(Object* obj) {
    for (size_t i = 0; i < obj->Components().size(); ++i) {
        Component* c = obj->Components()[i].get();
        if (c->IsAlive()) EngineCore::DisableNow(c, true);
    }
    for (size_t i = 0; i < obj->Children().size(); ++i) DisableTree(obj->Children()[i]);
}
}  // namespace

// OnDisable runs through the whole subtree before the first OnDestroy. The pending flags come
// first so that no hook can enable the object's own components again. Ownership passes to
// deadObjects.
void EngineCore::DestroyNow(Object* obj) {
    if (!obj->IsAlive()) return;
    obj->_destroyPending = true;
    for (auto& c : obj->_components) c->_destroyPending = true;
    DisableTree(obj);
    KillTree(obj);
    obj->Detach();
    S().deadObjects.emplace_back(obj);
}

// Children die before their parent's components, so a parent's OnDestroy already finds its
// children gone.
void EngineCore::KillTree(Object* obj) {
    if (!obj->IsAlive()) return;
    obj->_destroyPending = true;
    for (size_t i = 0; i < obj->_children.size(); ++i) KillTree(obj->_children[i]);
    for (size_t i = 0; i < obj->_components.size(); ++i) {
        Component* c = obj->_components[i].get();
        if (!c->IsAlive()) continue;
        c->_destroyPending = true;
        // DisableTree has been here before, but a hook since then may have enabled a child's
        // component again.
        if (c->_enabledNow) DisableNow(c, true);
        RoutineScheduler::StopAll(c);
        if (c->_awoken) c->OnDestroy();
        c->Kill();
    }
    obj->Kill();
}

void EngineCore::DestroyNow(Component* c) {
    if (!c->IsAlive()) return;
    c->_destroyPending = true;
    DisableNow(c, true);
    if (c->_awoken) c->OnDestroy();
    c->Kill();
    // The object keeps owning the component for now, because a loop over its component list may be
    // running.
    S().deadComponents.emplace_back(c->_object, c);
}

void EngineCore::QueueDestroy(Object* obj) {
    if (obj->_destroyPending) return;
    // Set at once, so a second request is dropped while the hooks wait for FlushDestroys.
    obj->_destroyPending = true;
    obj->ChangedInParent();
    S().destroyObjects.emplace_back(obj);
}

void EngineCore::QueueDestroy(Component* c) {
    if (c->_destroyPending) return;
    S().destroyComponents.emplace_back(c);
}

void EngineCore::FlushDestroys() {
    auto& s = S();
    // Destroy handlers may destroy more; keep going until nothing is queued.
    while (!s.destroyObjects.empty() || !s.destroyComponents.empty()) {
        // Each round works on a batch moved out of the state, so handlers can queue more
        // meanwhile. A handle whose target died earlier in the round reads null and is skipped.
        auto comps = std::move(s.destroyComponents);
        s.destroyComponents.clear();
        for (auto& h : comps)
            if (Component* c = h.Get()) DestroyNow(c);
        auto objs = std::move(s.destroyObjects);
        s.destroyObjects.clear();
        for (auto& h : objs)
            if (Object* o = h.Get()) DestroyNow(o);
    }
}

void EngineCore::FreeGraveyard() {
    auto& s = S();
    // Components go before objects: the loop reads the owning object, which may itself be waiting
    // in deadObjects.
    auto comps = std::move(s.deadComponents);
    s.deadComponents.clear();
    for (auto [obj, dead] : comps) {
        Component* c = dead;
        if (!obj->IsAlive()) continue;  // freed with its object
        auto& list = obj->_components;
        auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
        if (it != list.end()) list.erase(it);
    }
    auto objs = std::move(s.deadObjects);
    s.deadObjects.clear();
    objs.clear();
}

// ---- per frame ----

void EngineCore::RunStarts() {
    auto& s = S();
    // Start may queue more components. The size is read each turn so they start in this same pass,
    // and the entry is copied because the vector may grow.
    for (size_t i = 0; i < s.starts.size(); ++i) {
        auto [c, life] = s.starts[i];
        if (!Liveness::Alive(life)) continue;
        // A component disabled before its Start leaves the queue here; the next EnableNow queues
        // it again.
        c->_startQueued = false;
        if (c->_started || !c->_enabledNow) continue;
        c->_started = true;
        c->Start();
    }
    s.starts.clear();
}

// The base class hooks set _noUpdate and _noLateUpdate when called, so a component overriding
// neither is recognised in its first late pass and dropped from the list.
void EngineCore::RunUpdates(bool late) {
    auto& s = S();
    s.inFrame = !late;
    // Fixed up front: components enabled during the pass land behind this count and are not
    // visited in it.
    const size_t n = s.updates.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = s.updates[i];
        if (!c || !c->_started) continue;
        if (late) {
            if (!c->_noLateUpdate) c->LateUpdate();
        } else if (!c->_noUpdate) {
            c->Update();
        }
        // Neither hook overridden: out of the loop (the call may have disabled it already).
        if (c->_noUpdate && c->_noLateUpdate && s.updates[i] == c) {
            s.updates[i] = nullptr;
            c->_updateIndex = -1;
            ++s.holes;
        }
    }
    s.inFrame = false;
    // Compaction moves entries, so it waits for the end of the pass. 65 holes in 129 entries
    // trigger it (130 > 129), 65 in 130 do not.
    if (s.holes > 64 && s.holes * 2 > s.updates.size()) {
        size_t w = 0;
        for (size_t r = 0; r < s.updates.size(); ++r)
            if (Component* c = s.updates[r]) {
                c->_updateIndex = static_cast<int>(w);
                s.updates[w++] = c;
            }
        s.updates.resize(w);
        s.holes = 0;
    }
}

// ---- build scopes ----

void EngineCore::BeginBuild() { ++S().buildDepth; }

void EngineCore::EndBuild() {
    auto& s = S();
    if (--s.buildDepth > 0) return;
    // Moved out because an Awake below may open a build scope of its own.
    auto created = std::move(s.created);
    s.created.clear();
    auto comps = std::move(s.createdComponents);
    s.createdComponents.clear();
    // Cleared on all of them before any hook runs, since Activate skips the components of an
    // object under construction.
    for (Object* o : created) o->_constructing = false;
    for (Object* o : created) {
        if (!o->IsAlive()) continue;
        // Just the tops of new trees are handled. With a new A holding a new child B, B is skipped
        // here and reached through A.
        bool topLevel = !o->_parent || std::find(created.begin(), created.end(), o->_parent) == created.end();
        if (!topLevel) continue;
        const bool parentActive = !o->_parent || o->_parent->_activeInHierarchy;
        if (parentActive && o->_activeSelf) {
            // Reset so that Activate treats the object as newly becoming active.
            o->_activeInHierarchy = false;
            Activate(o);
        } else {
            MarkInactive(o);
        }
    }
    for (auto& h : comps)
        if (Component* c = h.Get()) AwakeAndEnable(c);
}

// Clears the flags down the subtree without running OnDisable.
void EngineCore::MarkInactive(Object* o) {
    o->_activeInHierarchy = false;
    for (Object* ch : o->_children) MarkInactive(ch);
}

bool EngineCore::Building() { return S().buildDepth > 0; }

void EngineCore::NoteCreated(Object* obj) { S().created.push_back(obj); }

void EngineCore::ClearAll() {
    auto& s = S();
    s.destroyObjects.clear();
    s.destroyComponents.clear();
    // Repeats until the list is empty, so roots created by destroy hooks go too; a dead root still
    // listed is popped.
    auto wipe = [](SceneData& scene) {
        while (!scene.roots.empty()) {
            Object* r = scene.roots.back();
            if (r->IsAlive()) DestroyNow(r);
            else scene.roots.pop_back();
        }
    };
    wipe(SceneManager::ActiveSceneData());
    wipe(SceneManager::PersistentScene());
    FlushDestroys();
    FreeGraveyard();
    s.updates.clear();
    s.holes = 0;
    s.starts.clear();
    s.created.clear();
    s.createdComponents.clear();
    s.buildDepth = 0;
}

// ---- Engine ----

namespace {
void WaitForWorkers(BusyGate::Clock::time_point deadline) {
    if (Time::IsSimulated()) BusyGate::Wait(deadline);
}

BusyGate::Clock::time_point LimitFromNow(double seconds) {
    return BusyGate::Clock::now() +
           std::chrono::duration_cast<BusyGate::Clock::duration>(std::chrono::duration<double>(seconds));
}

// Posted work runs before RunStarts, so a component it creates on an active object gets Start and
// Update in this frame. One created during Update gets its Start in the next.
void Step() {
    Time::BeginFrame();
    RunPhase(FramePhase::Input);
    RunPhase(FramePhase::Network);
    Dispatch::Drain();
    EngineCore::RunStarts();
    EngineCore::RunUpdates(false);
    RoutineScheduler::Step();
    EngineCore::RunUpdates(true);
    RunPhase(FramePhase::Layout);
    RunPhase(FramePhase::Render);
    EngineCore::FlushDestroys();
    RunPhase(FramePhase::EndOfFrame);
    SceneManager::ProcessPendingLoad();
    // Last, so entities killed earlier in the frame stay readable until here.
    EngineCore::FreeGraveyard();
}
}  // namespace

void Engine::Frame() {
    WaitForWorkers(LimitFromNow(BusyGate::Limit()));
    Step();
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void Engine::RunFor(double seconds) {
    // The 1e-9 below absorbs rounding: 0.1 added ten times gives slightly less than 1.0, which
    // would otherwise cost an extra frame.
    const double end = Time::Now() + seconds;
    while (Time::Now() + 1e-9 < end) Frame();
}

bool Engine::RunUntil(const std::function<bool()>& condition, double wallSeconds) {
    const auto deadline = LimitFromNow(wallSeconds);
    for (;;) {
        // Tested before the deadline, so a condition met by the last frame still counts, and one
        // that already holds runs no frame.
        if (condition()) return true;
        if (BusyGate::Clock::now() >= deadline) break;
        WaitForWorkers(std::min(deadline, LimitFromNow(BusyGate::Limit())));
        Step();
    }
    const std::string busy = BusyGate::BusyNames();
    Log::Warning("the awaited condition did not hold within {} s of wall-clock time{}{}", wallSeconds,
                 busy.empty() ? "" : "; still busy: ", busy);
    return false;
}

int Engine::AddPhaseHandler(FramePhase phase, std::function<void()> fn) {
    auto& s = S();
    // Ids keep counting across Reset, so an old id cannot remove a newer handler.
    const int id = s.nextPhaseId++;
    s.phases.push_back({id, phase, std::move(fn)});
    return id;
}

void Engine::RemovePhaseHandler(int id) {
    std::erase_if(S().phases, [id](const PhaseHandler& h) { return h.id == id; });
}

void Engine::Reset() {
    RoutineScheduler::Clear();
    EngineCore::ClearAll();
    // Again, for routines started by the destroy hooks in ClearAll.
    RoutineScheduler::Clear();
    ResetRegistry::RunAll();
    S().phases.clear();
    Dispatch::Clear();
    SceneManager::Reset();
    Time::Reset();
}

bool Engine::InFrame() { return S().inFrame; }

size_t Engine::ActiveComponentCount() { return S().updates.size() - S().holes; }  // in the frame loop

}  // namespace lv
