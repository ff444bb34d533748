/*
 * Checks the order in which components receive their hooks, and how activation, destruction, the
 * object tree, handles and templates behave around a frame. Probe appends its tag and the hook's
 * name to the shared g_log, so a test can compare the exact sequence after building objects and
 * running frames by hand. Destroy() only marks its target and the end of Engine::Frame() carries
 * it out, which is why many tests run a frame before they look. The fixture resets the engine on
 * both sides of a test, so no objects carry over to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"

using namespace lv;

namespace {
std::vector<std::string> g_log;

class Probe : public Component {
public:
    // Read when a hook runs and not at construction, so changing it renames the later entries.
    std::string tag;
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    void Awake() override { g_log.push_back(tag + ".Awake"); }
    void OnEnable() override { g_log.push_back(tag + ".OnEnable"); }
    void Start() override { g_log.push_back(tag + ".Start"); }
    void Update() override { g_log.push_back(tag + ".Update"); }
    void LateUpdate() override { g_log.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        // Cleared after the reset, because objects destroyed by a reset can still log OnDisable
        // and OnDestroy through their probes.
        g_log.clear();
    }
    void TearDown() override { Engine::Reset(); }
};
}  // namespace

TEST_F(EngineTest, LifecycleRunsInOrderAcrossFrames) {
    Object* o = Object::Create("A");
    o->AddComponent<Probe>("a");
    // Awake and OnEnable run inside AddComponent. Start waits for the first frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Engine::Frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
    g_log.clear();
    Object::Destroy(o);
    EXPECT_TRUE(o->IsAlive());  // still there until the frame ends
    Engine::Frame();
    // The marked object still gets a full Update and LateUpdate before it is disabled and then
    // destroyed. From here on the pointer o must not be used.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

// Inside a BuildScope components are added without running their hooks. They run when the scope
// closes, so fields can be set and objects hidden before Awake.
TEST_F(EngineTest, BuildScopeDefersHooksUntilSetUpAndRunsParentsFirst) {
    Object* root;
    Probe* child;
    {
        BuildScope scope;
        root = Object::Create("Root");
        root->AddComponent<Probe>("root");
        Object* c = Object::Create("Child", root);
        child = c->AddComponent<Probe>("child");
        child->tag = "kid";  // set before Awake sees it
        Object* hidden = Object::Create("Hidden", root);
        hidden->SetActive(false);
        hidden->AddComponent<Probe>("hidden");
        EXPECT_TRUE(g_log.empty());
    }
    // A component on an inactive object does not even get Awake, unlike a disabled component on an
    // active object, which does. Each parent finishes both hooks before its child begins.
    EXPECT_EQ(g_log, (std::vector<std::string>{"root.Awake", "root.OnEnable", "kid.Awake", "kid.OnEnable"}));
    EXPECT_FALSE(root->Find("Hidden")->ActiveInHierarchy());
}

TEST_F(EngineTest, ActivationFollowsTheHierarchy) {
    Object* parent = Object::Create("P");
    Object* child = Object::Create("C", parent);
    child->AddComponent<Probe>("c");
    Engine::Frame();
    g_log.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child's own flag is untouched. Only its state in the hierarchy follows the parent.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnDisable"}));
    Engine::Frame();  // no Update while inactive
    EXPECT_EQ(g_log.size(), 1u);
    child->SetActive(false);
    parent->SetActive(true);  // the child stays inactive by its own flag
    EXPECT_EQ(g_log.size(), 1u);
    // Hooks follow the effective state. Switching the child off under an inactive parent, and then
    // the parent on, left the child inactive throughout, so nothing was logged. This is the first
    // call that changes it.
    child->SetActive(true);
    EXPECT_EQ(g_log.back(), "c.OnEnable");
}

TEST_F(EngineTest, DisabledComponentAwakensButIsNotEnabledAndStartsOnceWhenEnabled) {
    Object* o = Object::Create("A");
    {
        // Without the scope, AddComponent would run Awake and OnEnable before SetEnabled(false)
        // could take effect.
        BuildScope scope;
        auto* p = o->AddComponent<Probe>("a");
        p->SetEnabled(false);
    }
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake"}));
    Engine::Frame();
    EXPECT_EQ(g_log.size(), 1u);
    o->GetComponent<Probe>()->SetEnabled(true);
    Engine::Frame();
    o->GetComponent<Probe>()->SetEnabled(false);
    o->GetComponent<Probe>()->SetEnabled(true);
    Engine::Frame();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.Start"), 1);
    // Enabled, disabled and enabled again makes two OnEnable calls, while Start belongs to the
    // first enabling only.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.OnEnable"), 2);
}

TEST_F(EngineTest, ChildDestroyedThisFrameStillCountsUntilTheFrameEnds) {
    Object* parent = Object::Create("P");
    Object* child = Object::Create("C", parent);
    Handle<Object> h(child);
    Object::Destroy(child);
    // Code that counts or searches children right after Destroy() still finds the marked one.
    // IsDestroyPending() tells it apart.
    EXPECT_EQ(parent->ChildCount(), 1u);
    EXPECT_EQ(parent->Find("C"), child);
    EXPECT_TRUE(child->IsDestroyPending());
    Engine::Frame();
    EXPECT_EQ(parent->ChildCount(), 0u);
    // The raw child pointer is dead after the frame, while the handle can still be asked and then
    // gives null.
    EXPECT_FALSE(h.Alive());
    EXPECT_EQ(h.Get(), nullptr);
}

TEST_F(EngineTest, DestroyImmediateIsGoneAtOnceAndDestroysChildrenWithHooks) {
    Object* parent = Object::Create("P");
    Object* child = Object::Create("C", parent);
    child->AddComponent<Probe>("c");
    Handle<Component> hc(child->GetComponent<Probe>());
    // Only the parent is named, but the child's component gets OnDisable and OnDestroy before the
    // call returns.
    Object::DestroyImmediate(parent);
    EXPECT_FALSE(hc.Alive());
    EXPECT_EQ(SceneManager::FindObject("P"), nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnDestroy"}));
    // One more frame, to show that the loop holds on to nothing that was destroyed outside it.
    Engine::Frame();
}

TEST_F(EngineTest, DestroyingAComponentKeepsTheObject) {
    Object* o = Object::Create("A");
    auto* p = o->AddComponent<Probe>("a");
    Object::Destroy(p);
    Engine::Frame();
    EXPECT_TRUE(o->IsAlive());
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    EXPECT_TRUE(o->Components().empty());
}

TEST_F(EngineTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        void Update() override {
            // Update runs every frame, so without the flag each frame would add another probe.
            if (!done) { done = true; GetObject()->AddComponent<Probe>("late"); }
        }
        bool done = false;
    };
    Object* o = Object::Create("A");
    o->AddComponent<Spawner>();
    Engine::Frame();
    // The first frame adds the probe during its Update phase, and the second is the first that can
    // start it.
    Engine::Frame();
    // Start precedes the first Update, and the first Update comes in the next frame.
    auto start = std::find(g_log.begin(), g_log.end(), "late.Start");
    auto update = std::find(g_log.begin(), g_log.end(), "late.Update");
    ASSERT_NE(start, g_log.end());
    ASSERT_NE(update, g_log.end());
    EXPECT_LT(start, update);
    // std::find returns the end of its range when nothing matches. Getting start back means that
    // no LateUpdate came before Start, not even in the frame that added the component.
    EXPECT_EQ(std::find(g_log.begin(), start, "late.LateUpdate"), start);
}

TEST_F(EngineTest, HierarchyPathsAndReparenting) {
    Object* a = Object::Create("A");
    Object* b = Object::Create("B", a);
    Object* c = Object::Create("C", b);
    EXPECT_EQ(c->Path(), "A/B/C");
    EXPECT_EQ(SceneManager::FindObject("A/B/C"), c);
    EXPECT_EQ(a->Find("B/C"), c);
    EXPECT_EQ(a->Find("B/X"), nullptr);
    Object* d = Object::Create("D", a);
    // The second argument is the sibling index: C leaves B and takes the place in front of it.
    c->SetParent(a, 0);
    EXPECT_EQ(a->Child(0), c);
    EXPECT_EQ(b->ChildCount(), 0u);
    d->SetAsFirstSibling();
    EXPECT_EQ(d->SiblingIndex(), 0);
    // C is a child of A by now, so putting A under C would close a loop. The call changes nothing
    // and A stays a root.
    a->SetParent(c);  // a cycle is refused
    EXPECT_EQ(a->Parent(), nullptr);
}

TEST_F(EngineTest, AChildListTellsTheFirstIndexThatChanged) {
    Object* list = Object::Create("List");
    for (int i = 0; i < 6; ++i) Object::Create("Item" + std::to_string(i), list);
    struct Case {
        const char* name;
        std::function<void()> change;
        size_t from;  // SIZE_MAX: nothing changed
    };
    // The cases run in sequence on one list, so each index depends on the changes before it. Six
    // items become seven with "appended", six with "gone at once" and five with "taken elsewhere".
    // The child marked by Destroy() still counts, because no frame runs in between. Reordering the
    // rows changes the expected values.
    const Case cases[] = {
        {"nothing", [] {}, SIZE_MAX},
        {"appended", [&] { Object::Create("New", list); }, 6},
        {"moved to the front", [&] { list->Child(4)->SetAsFirstSibling(); }, 0},
        {"moved back", [&] { list->Child(1)->SetSiblingIndex(5); }, 1},
        {"hidden", [&] { list->Child(3)->SetActive(false); }, 3},
        {"to be destroyed", [&] { Object::Destroy(list->Child(5)); }, 5},
        {"gone at once", [&] { Object::DestroyImmediate(list->Child(2)); }, 2},
        {"taken elsewhere", [&] { list->Child(4)->SetParent(nullptr); }, 4},
        {"touched", [&] { list->TouchChildren(list->Child(1)); }, 1},
        {"two changes", [&] {
             // The list has five children here. This touches index 3 and the append lands at index
             // 5, and the smaller of the two is reported.
             list->Child(3)->SetActive(!list->Child(3)->ActiveSelf());
             Object::Create("Last", list);
         }, 3},
    };
    for (const Case& c : cases) {
        const uint64_t seen = list->ChildrenVersion();
        EXPECT_EQ(list->ChildrenChangedSince(seen), SIZE_MAX) << c.name;
        c.change();
        EXPECT_EQ(list->ChildrenChangedSince(seen), c.from) << c.name;
    }
    // A reader further behind than the last one is told to look at everything.
    const uint64_t old = list->ChildrenVersion();
    Object::Create("A", list);
    const uint64_t later = list->ChildrenVersion();
    EXPECT_EQ(list->ChildrenChangedSince(later), SIZE_MAX);
    Object::Create("B", list);
    // Both additions were at the end, the first at index 6, yet the answer is 0. It is a cautious
    // one: the reader looks at too much rather than missing a change.
    EXPECT_EQ(list->ChildrenChangedSince(old), 0u);
}

TEST_F(EngineTest, WorldTransformComposesParentTransforms) {
    Object* a = Object::Create("A");
    a->localPosition = {1, 0, 0};
    a->localRotation = Quat::Euler(0, 90, 0);
    Object* b = Object::Create("B", a);
    b->localPosition = {0, 0, 1};
    Vec3 p = b->Position();
    // A quarter turn about y carries the child's local z axis onto world x, so (0, 0, 1) becomes
    // (1, 0, 0). Adding the parent's (1, 0, 0) gives x = 2 and z = 0.
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // Sets a world position under a moved and turned parent, so it must be converted to a local
    // one for the read below to give 5 again.
    b->SetPosition({5, 5, 5});
    EXPECT_NEAR(b->Position().y, 5, 1e-5);
    EXPECT_NEAR(b->Position().x, 5, 1e-4);
}

TEST_F(EngineTest, FindAllComponentsIsDepthFirstIncludesInactiveAndIsLazy) {
    Object* r1 = Object::Create("R1");
    Object* a = Object::Create("A", r1);
    // The deeper probe is added before its parent's, so the expected order can only come from the
    // tree and not from the order of adding.
    Object::Create("A1", a)->AddComponent<Probe>("a1");
    a->AddComponent<Probe>("a");
    Object* b = Object::Create("B", r1);
    b->SetActive(false);
    b->AddComponent<Probe>("b");
    Object::Create("R2")->AddComponent<Probe>("r2");
    std::vector<std::string> order;
    for (Probe* p : FindAllComponents<Probe>()) order.push_back(p->tag);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a1", "b", "r2"}));

    // Lazy: objects added before iteration reaches them are seen.
    std::vector<std::string> seen;
    for (Probe* p : FindAllComponents<Probe>()) {
        seen.push_back(p->tag);
        // A2 is added after A1 while the search still stands at A, so it is met after "a1". A list
        // collected up front would hold only four entries.
        if (p->tag == "a") Object::Create("A2", a)->AddComponent<Probe>("a2");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a1", "a2", "b", "r2"}));
}

TEST_F(EngineTest, HandlesAnswerWhetherTheTargetIsGone) {
    Object* o = Object::Create("A");
    Handle<Object> h(o);
    Handle<Probe> hp(o->AddComponent<Probe>());
    EXPECT_TRUE(h.Alive());
    Object::Destroy(o);
    Engine::Frame();
    Object* again = Object::Create("B");  // may reuse the memory and the slot
    EXPECT_FALSE(h.Alive());
    EXPECT_FALSE(hp.Alive());
    // The new object answers as alive through its own handle, even if it took over the old one's
    // place.
    EXPECT_TRUE(Handle<Object>(again).Alive());
}

TEST_F(EngineTest, TemplatesBuildFreshTrees) {
    // The function fills a root that is handed to it, and it runs again for every instance, so two
    // instances share no objects.
    Template::Register("Card", [](Object& root) {
        Object::Create("Title", &root);
        root.AddComponent<Probe>("card");
    });
    Object* parent = Object::Create("Grid");
    Template t = Template::Find("Card");
    ASSERT_TRUE(t);
    Object* one = t.Instantiate(parent);
    // With a type given, the call returns that component instead of the new root object.
    Probe* two = t.Instantiate<Probe>(parent);
    EXPECT_NE(one, two->GetObject());
    EXPECT_EQ(parent->ChildCount(), 2u);
    EXPECT_NE(one->Find("Title"), nullptr);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "card.Awake"), 2);
    // An unknown name gives a template that tests false, so check it before calling Instantiate.
    EXPECT_FALSE(Template::Find("Missing"));
}

// A component without Update or LateUpdate of its own leaves the frame loop; those with
// one of them keep getting it every frame, also after being disabled and enabled again.
namespace {
class OnlyUpdate : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};
class OnlyLate : public Component {
public:
    int lates = 0;
    void LateUpdate() override { ++lates; }
};
class Neither : public Component {};
}  // namespace

TEST_F(EngineTest, ComponentsKeepTheHooksTheyHaveEveryFrame) {
    Object* o = Object::Create("Hooks");
    // Components without hooks are mixed in between, so leaving them out of the loop must not
    // disturb their neighbours.
    o->AddComponent<Neither>();
    auto* u = o->AddComponent<OnlyUpdate>();
    o->AddComponent<Neither>();
    auto* l = o->AddComponent<OnlyLate>();
    Engine::RunFrames(5);
    EXPECT_EQ(u->updates, 5);
    EXPECT_EQ(l->lates, 5);
    u->SetEnabled(false);
    l->SetEnabled(false);
    Engine::RunFrames(2);
    u->SetEnabled(true);
    l->SetEnabled(true);
    Engine::RunFrames(3);
    // Five frames, two while disabled that add nothing, and three more make 8.
    EXPECT_EQ(u->updates, 8);
    EXPECT_EQ(l->lates, 8);
}
