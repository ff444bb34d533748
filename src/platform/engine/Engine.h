#pragma once
// The frame loop. Order of one frame:
//   input → network (HTTP pump) → dispatch queue → Start of new components → Update →
//   routines → LateUpdate → layout → render → deferred destroys → pending scene switch.
// On the simulated clock a frame first waits for the workers whose results it needs
// (BusyGate), so headless runs do not depend on how fast those workers are.
#include <functional>
#include <memory>
#include <vector>

namespace lv {

class Component;
class Object;

enum class FramePhase { Input, Network, Layout, Render, EndOfFrame, Count };

class Engine {
public:
    // Runs one frame on the clock (real or simulated, see Time).
    static void Frame();
    static void RunFrames(int count);
    // Runs frames until `seconds` of app time have passed.
    static void RunFor(double seconds);
    // Runs frames until `condition` holds, for at most `wallSeconds` of wall-clock time;
    // true when it held. What a headless run waits for ("until it is there"): app time
    // passes only as fast as the workers allow, the wall-clock limit ends a wait for
    // something that never comes. A failure is logged with the workers still busy.
    static bool RunUntil(const std::function<bool()>& condition, double wallSeconds = 30);

    // Hooks of the platform layers, run in their phase every frame, in the order added.
    static int AddPhaseHandler(FramePhase phase, std::function<void()> fn);
    static void RemovePhaseHandler(int id);

    // Destroys every object of every scene (persistent ones too), every routine and
    // every phase hook, runs the services' resets (ResetRegistry) and sets the clock to
    // zero (tests, shut-down).
    static void Reset();

    // True while the frame loop runs Update of the components.
    static bool InFrame();
    static size_t ActiveComponentCount();
};

// Lifecycle machinery shared by Object, Component and the scene manager.
class EngineCore {
public:
    static void Attach(Object* obj, std::unique_ptr<Component> c);
    static void Activate(Object* obj);
    static void Deactivate(Object* obj);
    static void EnableNow(Component* c);
    static void DisableNow(Component* c, bool stopRoutines);
    static void DestroyNow(Object* obj);
    static void DestroyNow(Component* c);
    static void QueueDestroy(Object* obj);
    static void QueueDestroy(Component* c);
    static void FlushDestroys();
    static void FreeGraveyard();
    static void RunStarts();
    static void RunUpdates(bool late);
    static void BeginBuild();
    static void EndBuild();
    static bool Building();
    static void NoteCreated(Object* obj);
    static void ClearAll();
    static void KillTree(Object* obj);
    static void MarkInactive(Object* obj);
    static bool AwokenOf(Component* c);
    static void MarkAwoken(Component* c);
    static void CallAwake(Component* c);
};

}  // namespace lv
