/*
 * Exercises routines, scene switches, events, the simulated clock and work posted from other
 * threads, each advanced by explicit frames. A routine runs up to its first wait inside
 * StartRoutine, and later frames resume it. Engine::Frame() also runs posted work and carries out
 * a scene change that LoadScene only requested. Routines and handlers bound to a component end
 * with it, so several tests destroy the owner and check that nothing more is called. The fixture
 * sets a step of 0.1 s, so a wait of 0.5 s takes about five frames.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Dispatch.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

using namespace lv;

namespace {
class Host : public Component {
public:
    int steps = 0;
    std::vector<std::string> log;
    void OnDestroy() override { log.push_back("destroyed"); }
};

// Never ends by itself: it stops with StopRoutine or with its host. It counts before it waits, so
// the count is 1 as soon as it starts. The Host pointer is not read, which is why some tests pass
// null.
Routine Counter(Host* h, int* counter) {
    for (;;) {
        ++*counter;
        co_await NextFrame();
    }
}

Routine Inner(std::vector<std::string>* log) {
    log->push_back("inner-start");
    co_await Seconds(0.5);
    log->push_back("inner-end");
}

Routine Outer(std::vector<std::string>* log) {
    log->push_back("outer-start");
    // Awaiting a routine starts it at once and in place. Outer goes on only when Inner has
    // finished.
    co_await Inner(log);
    log->push_back("outer-end");
}

class EngineSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(0.1f);
    }
    void TearDown() override { Engine::Reset(); }
};
}  // namespace

TEST_F(EngineSceneTest, RoutineFirstStepRunsAtOnceThenOncePerFrame) {
    auto* h = Object::Create("H")->AddComponent<Host>();
    int n = 0;
    RoutineId id = h->StartRoutine(Counter(h, &n));
    EXPECT_EQ(n, 1);
    Engine::RunFrames(3);
    // One step at the start and one in each of three frames make 4.
    EXPECT_EQ(n, 4);
    h->StopRoutine(id);
    Engine::RunFrames(2);
    EXPECT_EQ(n, 4);
    EXPECT_FALSE(h->IsRoutineRunning(id));
}

TEST_F(EngineSceneTest, RoutineEndsWhenItsHostIsDestroyedOrDeactivated) {
    Object* a = Object::Create("A");
    Object* b = Object::Create("B");
    int na = 0, nb = 0;
    a->AddComponent<Host>()->StartRoutine(Counter(nullptr, &na));
    b->AddComponent<Host>()->StartRoutine(Counter(nullptr, &nb));
    // Destruction waits for the end of the frame and deactivation works at once. So na goes from 1
    // to 2, while nb stays at 1.
    Object::Destroy(a);
    b->SetActive(false);
    Engine::RunFrames(3);
    EXPECT_EQ(na, 2);  // the frame of the destroy still runs it
    EXPECT_EQ(nb, 1);
    b->SetActive(true);  // not resumed by reactivation
    Engine::RunFrames(2);
    EXPECT_EQ(nb, 1);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(EngineSceneTest, RoutineCannotStartOnAnInactiveHost) {
    Object* a = Object::Create("A");
    auto* h = a->AddComponent<Host>();
    a->SetActive(false);
    LogCapture cap;
    int n = 0;
    // The returned id tests false, and the body does not run even up to its first wait.
    EXPECT_FALSE(h->StartRoutine(Counter(h, &n)));
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(cap.Contains("inactive"));
}

TEST_F(EngineSceneTest, NestedRoutinesRunInPlaceAndWaitsUseTheClock) {
    auto* h = Object::Create("H")->AddComponent<Host>();
    std::vector<std::string> log;
    h->StartRoutine(Outer(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start"}));
    // About 0.35 s is short of Inner's 0.5 s wait. The 0.3 s after it passes the mark, and both
    // routines then finish.
    Engine::RunFor(0.35);
    EXPECT_EQ(log.size(), 2u);
    Engine::RunFor(0.3);
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(EngineSceneTest, UntilResumesInTheFirstFrameThePredicateHolds) {
    auto* h = Object::Create("H")->AddComponent<Host>();
    bool flag = false;
    bool resumed = false;
    // The pointers are passed as parameters because those are copied into the coroutine's frame.
    // Captures would stay in the lambda object, which the coroutine does not keep alive.
    auto waiter = [](bool* f, bool* r) -> Routine {
        co_await Until([f] { return *f; });
        *r = true;
    };
    h->StartRoutine(waiter(&flag, &resumed));
    Engine::RunFrames(3);
    EXPECT_FALSE(resumed);
    flag = true;
    Engine::Frame();
    EXPECT_TRUE(resumed);
}

TEST_F(EngineSceneTest, RoutineStoppingItselfAndThrowingEndsCleanly) {
    auto* h = Object::Create("H")->AddComponent<Host>();
    auto thrower = []() -> Routine {
        // Waiting first moves the throw out of StartRoutine and into a frame. The exception must
        // not escape from that frame: it is logged and the routine is removed.
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    LogCapture cap;
    h->StartRoutine(thrower());
    Engine::RunFrames(2);
    EXPECT_TRUE(cap.Contains("boom"));
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(EngineSceneTest, ScenesSwitchAfterTheFrameAndKeepPersistentObjects) {
    std::vector<std::string> events;
    // Build scenes are numbered in the order they are added, so "Start" is 0 and "Main" is 1. A
    // scene added by name only reports the index -1.
    SceneManager::AddBuildScene("Start", [] { Object::Create("StartRoot")->AddComponent<Host>(); });
    SceneManager::AddBuildScene("Main", [] { Object::Create("MainRoot"); });
    SceneManager::AddNamedScene("Walk", [] { Object::Create("WalkRoot"); });
    SceneManager::activeSceneChanged.Add(HandlerKey::Of(&events), [&](SceneInfo o, SceneInfo n) {
        events.push_back("changed " + o.name + "->" + n.name);
    });
    SceneManager::sceneLoaded.Add(HandlerKey::Of(&events), [&](SceneInfo n) { events.push_back("loaded " + n.name); });

    SceneManager::LoadSceneNow(0);
    Object* keep = Object::Create("Keep");
    // Keep is created while "Start" is active and would otherwise go with that scene.
    keep->DontDestroyOnLoad();
    Handle<Host> startHost(SceneManager::FindObject("StartRoot")->GetComponent<Host>());

    SceneManager::LoadScene(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Start");  // not before the frame ends
    Engine::Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Main");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_FALSE(startHost.Alive());
    EXPECT_NE(SceneManager::FindObject("MainRoot"), nullptr);
    EXPECT_EQ(SceneManager::FindObject("Keep"), keep);
    EXPECT_TRUE(keep->IsPersistent());

    SceneManager::LoadScene("Walk");
    Engine::Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, -1);
    // The change is announced before the load each time. The first entry has an empty old name
    // because no scene was active before it.
    EXPECT_EQ(events, (std::vector<std::string>{"changed ->Start", "loaded Start", "changed Start->Main",
                                                "loaded Main", "changed Main->Walk", "loaded Walk"}));
    LogCapture cap;
    SceneManager::LoadScene("Nowhere");
    // An unknown name is logged and leaves no request behind, so the next frame does not switch.
    EXPECT_FALSE(SceneManager::IsLoadPending());
    EXPECT_TRUE(cap.Contains("Nowhere"));
}

TEST_F(EngineSceneTest, ReloadingTheSameSceneGivesANewSerial) {
    SceneManager::AddBuildScene("S", [] { Object::Create("Root"); });
    SceneManager::LoadSceneNow(0);
    auto first = SceneManager::GetActiveScene();
    SceneManager::LoadScene(0);
    Engine::Frame();
    // Name and build index are the same both times, so the comparison must rest on something more.
    // That lets a SceneInfo kept from before the reload be told from the current one.
    EXPECT_NE(first, SceneManager::GetActiveScene());
    // A single root shows that the first load's object was removed.
    EXPECT_EQ(SceneManager::ActiveSceneData().roots.size(), 1u);
}

// ---- events ----

namespace {
int g_calls = 0;
void Bump() { ++g_calls; }

class Listener : public Component {
public:
    int hits = 0;
    void OnHit() { ++hits; }
    void OnValue(int) { ++hits; }
};
}  // namespace

TEST_F(EngineSceneTest, HandlerAddedTwiceRunsOnce) {
    Event<> ev;
    g_calls = 0;
    // A handler is known by its function, or by its object and method together. Adding the same
    // one again has no effect, and a single Remove takes it out.
    ev.Add(&Bump);
    ev.Add(&Bump);
    auto* l = Object::Create("L")->AddComponent<Listener>();
    ev.Add(l, &Listener::OnHit);
    ev.Add(l, &Listener::OnHit);
    ev.Invoke();
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(l->hits, 1);
    ev.Remove(&Bump);
    ev.Remove(l, &Listener::OnHit);
    ev.Invoke();
    EXPECT_EQ(g_calls, 1);
    EXPECT_TRUE(ev.Empty());
}

TEST_F(EngineSceneTest, HandlersOfDestroyedComponentsAreSkipped) {
    Event<int> ev;
    Object* o = Object::Create("L");
    auto* l = o->AddComponent<Listener>();
    int calls = 0;
    // A lambda cannot be compared with another, so the address of this static serves as its key
    // next to the component.
    static const char tag = 0;
    ev.Add(l, &tag, [l, &calls](int) { l->OnHit(); ++calls; });
    ev.Add(l, &Listener::OnValue);
    ev.Invoke(1);
    EXPECT_EQ(calls, 1);
    // One hit comes from the lambda and one from OnValue.
    EXPECT_EQ(l->hits, 2);
    Object::DestroyImmediate(o);
    ev.Invoke(2);  // would touch a dead component otherwise
    Engine::Frame();
    ev.Invoke(3);  // and freed memory now (ASan)
    // Only the local counter is checked, because l points to a destroyed component by now.
    EXPECT_EQ(calls, 1);
}

TEST_F(EngineSceneTest, InvocationUsesASnapshot) {
    Event<> ev;
    std::vector<std::string> order;
    ev.Add(HandlerKey::Of(&order, "first"), [&] {
        order.push_back("first");
        // The running Invoke works on the handlers as they were when it began. What is added or
        // removed here counts from the next Invoke on.
        ev.Add(HandlerKey::Of(&order, "late"), [&] { order.push_back("late"); });
        ev.Remove(HandlerKey::Of(&order, "second"));
    });
    ev.Add(HandlerKey::Of(&order, "second"), [&] { order.push_back("second"); });
    ev.Invoke();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    order.clear();
    // "first" adds "late" again under the same key, so it still runs only once.
    ev.Invoke();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "late"}));
}

// ---- clock and dispatch ----

TEST_F(EngineSceneTest, SimulatedClockAdvancesByTheStep) {
    Time::UseSimulated(0.25f);
    Engine::RunFrames(4);
    EXPECT_NEAR(Time::Now(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.25f);
    // Frames are counted from the engine's reset in SetUp.
    EXPECT_EQ(Time::FrameCount(), 4u);
}

TEST_F(EngineSceneTest, WorkPostedFromOtherThreadsRunsOnTheMainThreadInOrder) {
    std::vector<int> got;
    const auto main = std::this_thread::get_id();
    bool allMain = true;
    std::thread t([&] {
        for (int i = 0; i < 100; ++i)
            Dispatch::Post([&, i] {
                got.push_back(i);
                allMain = allMain && std::this_thread::get_id() == main;
            });
    });
    // After the join all 100 items are posted, and the empty list shows that none ran on the
    // posting thread. The list needs no lock, since only the frame on the main thread fills it.
    t.join();
    EXPECT_TRUE(got.empty());
    Engine::Frame();
    ASSERT_EQ(got.size(), 100u);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    EXPECT_TRUE(allMain);
}
