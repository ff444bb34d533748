/*
 * Checks the rule of one live instance per slot, component lookup through a cache, and callbacks
 * delayed by frames or seconds. The small components claim a static slot in Awake; they differ in
 * whether they release it on destruction and whether a losing copy is removed. Slots outlive a
 * single test, but a handle to a destroyed component reads as empty, so a later component can
 * still claim it. The delay tests tie callbacks to a host component and step a simulated clock by
 * 0.1 s a frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/Time.h"
#include "shell/Delay.h"

using namespace lv;

namespace {
class Service : public Component {
public:
    static inline Handle<Service> Instance;
    // Counts across all copies, so a losing copy that was enabled would raise it to 2.
    static inline int enables = 0;
    bool won = false;

protected:
    // The claim is made in Awake, ahead of OnEnable, so a losing copy is gone before it can be
    // enabled.
    void Awake() override { won = Singleton(this, Instance); }
    void OnEnable() override { ++enables; }
    // Releases the slot only if this component holds it; the removal of a losing copy leaves the
    // winner in place.
    void OnDestroy() override { SingletonDestroy(this, Instance); }
};

class HandleService : public Component {
public:
    static inline Handle<HandleService> Instance;

protected:
    void Awake() override { Singleton(this, Instance); }
};

class Forgetful : public Component {
public:
    static inline Handle<Forgetful> Instance;

protected:
    void Awake() override { Singleton(this, Instance); }  // no SingletonDestroy
};

class Tolerant : public Component {
public:
    static inline Handle<Tolerant> Instance;
    bool won = false;

protected:
    // Passing false keeps a losing copy alive. The result is then the only sign that it did not
    // get the slot.
    void Awake() override { won = Singleton(this, Instance, false); }
    void OnDestroy() override { SingletonDestroy(this, Instance); }
};

class Host : public Component {};
class Other : public Component {};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(0.1f);
        // The slot and the counter are static, so values from an earlier test would carry over
        // without this.
        Service::Instance = {};
        Service::enables = 0;
    }
    void TearDown() override { Engine::Reset(); }
};
}  // namespace

TEST_F(SingletonTest, SecondCopyRemovesItselfAndKeepsTheFirst) {
    Object* a = Object::Create("A");
    Service* first = a->AddComponent<Service>();
    Object* b = Object::Create("B");
    Service* second = b->AddComponent<Service>();
    // The second copy was destroyed during AddComponent, so its pointer must not be followed; the
    // handle can still be asked whether it is alive.
    const Handle<Service> secondHandle(second);

    EXPECT_TRUE(first->won);
    EXPECT_EQ(Service::Instance.Get(), first);
    EXPECT_FALSE(secondHandle.Alive());  // gone at once, never enabled
    EXPECT_EQ(Service::enables, 1);
    EXPECT_TRUE(b->IsAlive());  // its object stays
    EXPECT_EQ(b->GetComponent<Service>(), nullptr);
    Engine::Frame();
    EXPECT_EQ(Service::Instance.Get(), first);
}

TEST_F(SingletonTest, WithoutDestroyDuplicateTheCopyStaysButDoesNotWin) {
    Tolerant* first = Object::Create("A")->AddComponent<Tolerant>();
    Tolerant* second = Object::Create("B")->AddComponent<Tolerant>();
    EXPECT_TRUE(first->won);
    EXPECT_FALSE(second->won);
    EXPECT_TRUE(second->IsAlive());
    EXPECT_EQ(Tolerant::Instance.Get(), first);
    // The instance asking again keeps its place.
    EXPECT_TRUE(Singleton(first, Tolerant::Instance));
    EXPECT_TRUE(first->IsAlive());
}

TEST_F(SingletonTest, DestroyedInstanceFreesTheSlotForTheNextOne) {
    Object* a = Object::Create("A");
    a->AddComponent<Service>();
    Object::Destroy(a);
    Engine::Frame();
    // Raw gives the stored pointer without a liveness check, so null here proves that OnDestroy
    // emptied the slot.
    EXPECT_EQ(Service::Instance.Raw(), nullptr);
    Service* next = Object::Create("B")->AddComponent<Service>();
    EXPECT_TRUE(next->won);
    EXPECT_EQ(Service::Instance.Get(), next);
}

TEST_F(SingletonTest, SlotLeftByAGoneComponentReadsAsEmpty) {
    Object* a = Object::Create("A");
    a->AddComponent<Forgetful>();
    Object::Destroy(a);
    Engine::Frame();
    ASSERT_NE(Forgetful::Instance.Raw(), nullptr);  // stale: nobody cleared it
    EXPECT_EQ(Forgetful::Instance.Get(), nullptr);   // but it reads as gone
    Forgetful* next = Object::Create("B")->AddComponent<Forgetful>();
    EXPECT_EQ(Forgetful::Instance.Get(), next);
    EXPECT_TRUE(next->IsAlive());

    Object* c = Object::Create("C");
    c->AddComponent<HandleService>();
    HandleService* h2 = Object::Create("D")->AddComponent<HandleService>();
    EXPECT_FALSE(Handle<HandleService>(h2).Alive());
    // The slot still points at the destroyed component, as this type does not release it. The next
    // claim succeeds because the handle no longer counts as alive.
    Object::DestroyImmediate(c);
    HandleService* h3 = Object::Create("E")->AddComponent<HandleService>();
    EXPECT_EQ(HandleService::Instance.Get(), h3);
}

TEST_F(SingletonTest, SingletonDestroyClearsOnlyItsOwnSlot) {
    Service* first = Object::Create("A")->AddComponent<Service>();
    Host* stranger = Object::Create("B")->AddComponent<Host>();
    // A separate slot of the base type, so Service::Instance plays no part in the check.
    Handle<Component> slot(first);
    SingletonDestroy(stranger, slot);
    EXPECT_EQ(slot.Get(), first);
    SingletonDestroy(first, slot);
    EXPECT_EQ(slot.Raw(), nullptr);
}

TEST_F(SingletonTest, CachedComponentLooksUpOnce) {
    Object* o = Object::Create("A");
    Host* host = o->AddComponent<Host>();
    Other* other = o->AddComponent<Other>();
    Other* cache = nullptr;
    EXPECT_EQ(CachedComponent(host, cache), other);
    EXPECT_EQ(cache, other);
    // It sits on another object, so a fresh lookup from `host` could not return it.
    Other* replacement = Object::Create("B")->AddComponent<Other>();
    cache = replacement;  // a filled cache is returned as it is
    EXPECT_EQ(CachedComponent(host, cache), replacement);

    Handle<Other> handle;
    EXPECT_EQ(CachedComponent(host, handle), other);
    // A handle notices that its component is gone and triggers a new lookup. The plain pointer
    // cache above is returned as long as it is filled.
    Object::DestroyImmediate(other);
    Other* again = o->AddComponent<Other>();
    EXPECT_EQ(CachedComponent(host, handle), again);  // a destroyed one is looked up again
}

namespace {
class DelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(0.1f);
        host = Object::Create("Host")->AddComponent<Host>();
    }
    void TearDown() override { Engine::Reset(); }
    Host* host = nullptr;
};
}  // namespace

TEST_F(DelayTest, DelayFramesCountsFramesAndZeroRunsAtOnce) {
    // Pairs of frames asked for and the frame it should run in. Zero and negative counts run
    // inside the call itself; 3 runs during the third frame.
    const std::pair<int, int> cases[] = {{0, 0}, {-3, 0}, {1, 1}, {3, 3}};
    for (auto [frames, expectedFrame] : cases) {
        const uint64_t start = Time::FrameCount();
        int64_t ranAt = -1;
        DelayFrames(host, frames, [&] { ranAt = static_cast<int64_t>(Time::FrameCount() - start); });
        // Stops once the callback has run, or after 5 frames, so a callback that does not come
        // fails the check and does not hang the test.
        for (int i = 0; i < 5 && ranAt < 0; ++i) Engine::Frame();
        EXPECT_EQ(ranAt, expectedFrame) << frames;
    }
}

TEST_F(DelayTest, DelayWaitsTheSecondsAndEndsWithItsHost) {
    double ranAt = -1;
    Delay(host, 0.5f, [&] { ranAt = Time::Now(); });
    // Four frames make 0.4 s, short of the 0.5 asked for. The two after them reach 0.6 s and leave
    // room for rounding.
    Engine::RunFrames(4);
    EXPECT_LT(ranAt, 0);
    Engine::RunFrames(2);
    EXPECT_NEAR(ranAt, 0.5, 1e-4);

    bool ran = false;
    Delay(host, 0.2f, [&] { ran = true; });
    // Switching the host off ends the pending delay, and switching it on again does not bring it
    // back. The 0.5 s that follow are well past the 0.2 s asked for.
    host->GetObject()->SetActive(false);
    host->GetObject()->SetActive(true);
    Engine::RunFrames(5);
    EXPECT_FALSE(ran);
}
