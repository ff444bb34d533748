/*
 * Checks how pointer input is aimed at UI elements and which objects hear about it. The tests
 * build small canvases, drive pointers by simulated clicks, stepped frames, direct processing or
 * bare raycasts, then compare the outcome with literal expectations. Handler components append
 * "name:event" strings to one shared log, so a whole sequence, including its order and its
 * silences, can be checked in one comparison. Because the log outlives each test, the fixture
 * empties it during setup, and tests clear it again before a phase whose events they want to see
 * alone.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"

using namespace lv;
using namespace lv::test;

namespace {
// Shared by the handler components and the tests. Entries pile up in dispatch order until someone
// clears them, so an expectation covers everything since the last clear.
std::vector<std::string> g_events;

// Records every pointer event it gets, under its object's name.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
public:
    void OnPointerEnter(PointerEventData&) override { Log("enter"); }
    void OnPointerExit(PointerEventData&) override { Log("exit"); }
    void OnPointerDown(PointerEventData&) override { Log("down"); }
    void OnPointerUp(PointerEventData&) override { Log("up"); }
    void OnPointerClick(PointerEventData&) override { Log("click"); }

private:
    void Log(const char* what) { g_events.push_back(Name() + ":" + what); }
};

// Handles clicks and nothing else, so enter, exit, down and up leave no trace and a test can
// expect a log holding a single click entry.
class ClickOnly : public Component, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override { g_events.push_back(Name() + ":click"); }
};

using Events = std::vector<std::string>;

class PointerTest : public UiTest {
protected:
    // Clearing after the base setup also drops anything logged while the fixture was being
    // prepared.
    void SetUp() override {
        UiTest::SetUp();
        g_events.clear();
    }
};
}  // namespace

TEST_F(PointerTest, ClickBubblesToTheFirstHandlerUpTheParents) {
    Canvas* canvas = ScreenCanvas();
    Image* outer = Box(canvas->GetObject(), "Outer", {0, 0, 500, 500});
    outer->GetObject()->AddComponent<ClickOnly>();
    Image* middle = Box(outer->GetObject(), "Middle", {0, 0, 300, 300});
    middle->GetObject()->AddComponent<ClickOnly>();
    // Inner gets no click handler on purpose: it takes the hit, but the search for a handler has
    // to go on to its parent.
    Image* inner = Box(middle->GetObject(), "Inner", {0, 0, 100, 100});

    ClickResult r = Ui::Click(inner->GetObject());
    EXPECT_TRUE(r.reached);
    // hit is the topmost element under the pointer, while clicked is the object whose handler ran.
    // They differ here because the click bubbled from Inner to Middle.
    EXPECT_EQ(r.hit.Get(), inner->GetObject());
    EXPECT_EQ(r.clicked.Get(), middle->GetObject());
    EXPECT_EQ(g_events, (Events{"Middle:click"}));  // the outer one does not hear it

    g_events.clear();
    // Middle ends at 300 and Outer at 500, so the point 400 lies inside Outer alone.
    Ui::ClickAt({400, 400});  // only the outer box is there
    EXPECT_EQ(g_events, (Events{"Outer:click"}));
}

TEST_F(PointerTest, ATapSendsEnterDownUpClickExitInOrder) {
    Canvas* canvas = ScreenCanvas();
    Image* panel = Box(canvas->GetObject(), "Panel", {0, 0, 600, 600});
    panel->GetObject()->AddComponent<Recorder>();
    Image* item = Box(panel->GetObject(), "Item", {100, 100, 100, 100});
    item->GetObject()->AddComponent<Recorder>();

    // The simulated click also takes its pointer away at the end, which is why the exits appear
    // without a further move. Both enter and exit run from the inner object outwards.
    ASSERT_TRUE(Ui::Click(item->GetObject()));
    // Enter and exit reach every object the pointer is over; the press goes to the first handler.
    EXPECT_EQ(g_events, (Events{"Item:enter", "Panel:enter", "Item:down", "Item:up", "Item:click", "Item:exit",
                                "Panel:exit"}));
}

TEST_F(PointerTest, HoverFollowsThePointerBetweenFrames) {
    Canvas* canvas = ScreenCanvas();
    Image* panel = Box(canvas->GetObject(), "Panel", {0, 0, 600, 600});
    panel->GetObject()->AddComponent<Recorder>();
    Image* a = Box(panel->GetObject(), "A", {0, 0, 100, 100});
    a->GetObject()->AddComponent<Recorder>();
    Image* b = Box(panel->GetObject(), "B", {200, 0, 100, 100});
    b->GetObject()->AddComponent<Recorder>();

    // Sets the state of pointer 0 and runs one frame, so the hover and press events are in the log
    // by the time the caller looks.
    auto moveTo = [](Vec2 p, bool pressed = false) {
        PointerState s;
        s.position = p;
        s.pressed = pressed;
        EventSystem::SetPointer(0, s);
        Engine::Frame();
    };
    // The order of the steps matters: each expectation is the difference from the previous
    // position. Moving from A to B, for example, gives A:exit and B:enter but nothing for Panel,
    // which contains both.
    const std::vector<std::pair<Vec2, Events>> steps = {
        {{50, 50}, {"A:enter", "Panel:enter"}},
        {{60, 50}, {}},                                     // still over A
        {{250, 50}, {"A:exit", "B:enter"}},                 // the panel stays entered
        {{400, 400}, {"B:exit"}},                           // only the panel
        {{900, 900}, {"Panel:exit"}},                       // nothing
    };
    for (const auto& [p, expected] : steps) {
        g_events.clear();
        moveTo(p);
        EXPECT_EQ(g_events, expected) << p.x << "," << p.y;
    }

    // A press that is released elsewhere is no click.
    moveTo({50, 50});
    // The move back onto A has logged its enter events; clearing them leaves just the press
    // sequence to compare.
    g_events.clear();
    moveTo({50, 50}, true);
    moveTo({250, 50}, true);
    moveTo({250, 50}, false);
    // The release goes to A, which took the press, although the pointer is over B by then. Neither
    // gets a click, and Panel hears nothing because it stays entered and A handles the press
    // first.
    EXPECT_EQ(g_events, (Events{"A:down", "A:exit", "B:enter", "A:up"}));
    EXPECT_EQ(EventSystem::PointerOver(0), b->GetObject());
}

TEST_F(PointerTest, ACoveringElementTakesTheClick) {
    Canvas* screen = ScreenCanvas("Screen");
    Image* buttonImage = Box(screen->GetObject(), "Play", {100, 100, 200, 100});
    auto* button = buttonImage->GetObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    ASSERT_TRUE(Ui::Click(button->GetObject()));
    EXPECT_EQ(clicks, 1);

    // A pop-up layer with a transparent full-screen blocker on a higher canvas.
    Canvas* popups = ScreenCanvas("PopUps", 10);
    Image* blocker = Box(popups->GetObject(), "Blocker", {0, 0, 1080, 1920});
    // Zero alpha does not stop an element from taking hits; only the flags tried below do.
    blocker->color = Color::Clear();
    ClickResult r = Ui::Click(button->GetObject());
    // reached is false because the blocker is neither the button nor a child of it. The listener
    // did not run, so the count stays at 1 from the first click.
    EXPECT_FALSE(r.reached);
    EXPECT_EQ(r.hit.Get(), blocker->GetObject());
    EXPECT_EQ(clicks, 1);

    // A blocker that lets input through, or a lower sorting order, does not cover it.
    struct Case { bool blocks; int sorting; bool raycastTarget; bool reached; };
    // Each row sets all three values, so nothing carries over from the row before. The last row
    // shows that sorting order 0 is still enough for the pop-up layer to cover the button, while
    // -1 is not.
    const Case cases[] = {{false, 10, true, true}, {true, -1, true, true}, {true, 10, false, true}, {true, 0, true, false}};
    auto* group = popups->GetObject()->AddComponent<CanvasGroup>();
    for (const Case& c : cases) {
        group->blocksRaycasts = c.blocks;
        popups->SetSortingOrder(c.sorting);
        blocker->raycastTarget = c.raycastTarget;
        EXPECT_EQ(Ui::Click(button->GetObject()).reached, c.reached) << c.blocks << " " << c.sorting;
    }

    // A later sibling draws on top.
    popups->GetObject()->SetActive(false);
    Image* label = Box(screen->GetObject(), "Over", {150, 120, 50, 50});
    EXPECT_FALSE(Ui::Click(button->GetObject()).reached);
    // As first sibling, Over is drawn beneath Play and no longer gets in the way of the click.
    label->GetObject()->SetAsFirstSibling();
    EXPECT_TRUE(Ui::Click(button->GetObject()).reached);
}

TEST_F(PointerTest, ButtonReactsOnlyWhileInteractable) {
    Canvas* canvas = ScreenCanvas();
    // The group sits on the canvas object, above the button, so its flag has to work down through
    // the hierarchy.
    auto* group = canvas->GetObject()->AddComponent<CanvasGroup>();
    Image* img = Box(canvas->GetObject(), "Login", {0, 0, 300, 100});
    auto* button = img->GetObject()->AddComponent<Button>();
    Object* caption = Ui::Create("Text", img->GetObject());
    caption->GetComponent<RectTransform>()->Stretch();
    caption->AddComponent<Text>()->SetText("Login");
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    struct Case { bool interactable; bool groupInteractable; bool enabled; int clicks; };
    // The first row is the working button; each of the others switches off one condition, and any
    // one of them is enough to silence the listener.
    const Case cases[] = {{true, true, true, 1}, {false, true, true, 0}, {true, false, true, 0}, {true, true, false, 0}};
    for (const Case& c : cases) {
        clicks = 0;
        button->interactable = c.interactable;
        group->interactable = c.groupInteractable;
        button->SetEnabled(c.enabled);
        // The caption on top is part of the button: the click still reaches it.
        ClickResult r = Ui::Click(button->GetObject());
        // reached tells where the pointer landed, not whether the button acted: it stays true for
        // a disabled button, and a hit on a child counts.
        EXPECT_TRUE(r.reached);
        EXPECT_EQ(r.hit.Get(), caption);
        EXPECT_EQ(clicks, c.clicks) << c.interactable << c.groupInteractable << c.enabled;
    }
    // Clicking the caption itself is clicking the button.
    button->SetEnabled(true);
    group->interactable = true;
    button->interactable = true;
    clicks = 0;
    EXPECT_TRUE(Ui::Click(caption).reached);
    EXPECT_EQ(clicks, 1);
    button->onClick.RemoveAllListeners();
    // Without listeners the click still arrives, but the count stays at 1.
    EXPECT_TRUE(Ui::Click(caption).reached);
    EXPECT_EQ(clicks, 1);

    // The renderer tints the button's target by its state.
    button->targetGraphic = img;
    // Collects the draw list afresh on each call, so it sees the state at that moment. Clear is
    // the result when the image is not drawn at all.
    auto tintOfButton = [&] {
        std::vector<DrawItem> items;
        CollectDrawList(canvas, items);
        for (const DrawItem& it : items)
            if (it.graphic == img) return it.tint;
        return Color::Clear();
    };
    EXPECT_EQ(tintOfButton(), button->colors.normal);
    // No frame runs between this change and the next collection, so the disabled colour has to
    // show at once.
    group->interactable = false;
    EXPECT_EQ(tintOfButton(), button->colors.disabled);
}

TEST_F(PointerTest, InactiveAndClippedElementsAreNotHit) {
    Canvas* canvas = ScreenCanvas();
    Image* viewport = Box(canvas->GetObject(), "Viewport", {0, 0, 400, 400});
    // The viewport must not take hits itself, or the raycasts at (50, 50) below would find it once
    // Inside is gone.
    viewport->raycastTarget = false;
    viewport->GetObject()->AddComponent<RectMask>();
    Image* inside = Box(viewport->GetObject(), "Inside", {0, 0, 100, 100});
    // Starts at x 500, past the mask's right edge at 400, so it is clipped away completely.
    Image* outside = Box(viewport->GetObject(), "Outside", {500, 0, 100, 100});
    EXPECT_TRUE(Ui::Click(inside->GetObject()).reached);
    EXPECT_FALSE(Ui::Click(outside->GetObject()).reached);
    // Nothing else lies at that spot, so the hit is empty rather than some other object.
    EXPECT_FALSE(Ui::Click(outside->GetObject()).hit);

    inside->GetObject()->SetActive(false);
    EXPECT_FALSE(Ui::Click(inside->GetObject()).reached);
    EXPECT_FALSE(EventSystem::Raycast(Vec2{50, 50}).has_value());
    inside->GetObject()->SetActive(true);
    // Disabling just the image, with its object still active, is enough to take it out of
    // raycasts.
    inside->SetEnabled(false);
    EXPECT_FALSE(EventSystem::Raycast(Vec2{50, 50}).has_value());
}

TEST_F(PointerTest, RaysHitTheNearestWorldCanvasFromTheFront) {
    // Builds a world-space panel 1 m wide, centred on the z axis at the given depth: 1000 units
    // times 0.001. One canvas unit is therefore 1 mm, and the background fills the whole panel.
    auto panel = [](const char* name, float z) {
        Canvas* c = Ui::CreateCanvas(name, RenderMode::WorldSpace);
        c->GetRectTransform()->SetSizeDelta({1000, 1000});
        c->GetObject()->localScale = {0.001f, 0.001f, 0.001f};  // 1 m square
        c->GetObject()->localPosition = {0, 0, z};
        Image* bg = Box(c->GetObject(), std::string(name) + "Bg", {0, 0, 1000, 1000});
        bg->GetObject()->AddComponent<ClickOnly>();
        return c;
    };
    Canvas* far = panel("Far", 5);
    Canvas* nearer = panel("Near", 2);
    nearer->GetObject()->localPosition = {-0.4f, -0.4f, 2};  // covers x and y from -0.9 to 0.1
    Image* small = Box(far->GetObject(), "Small", {900, 900, 100, 100});  // top-right corner of the far panel
    small->GetObject()->AddComponent<ClickOnly>();

    auto hit = EventSystem::Raycast(Vec3{0, 0, 0}, Vec3{0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), "NearBg");
    EXPECT_NEAR(hit->distance, 2, 1e-4);
    // The near panel's left edge is at x = -0.9, so the ray at x = 0 lies 0.9 m in, which is 900
    // canvas units.
    EXPECT_NEAR(hit->canvasPoint.x, 900, 1e-2);

    // Past the near panel's edge the ray goes on to the far one.
    auto corner = EventSystem::Raycast(Vec3{0, 0, 0}, Vec3{0.45f, 0.45f, 5});
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->object, small->GetObject());

    // From behind, a canvas is not hit; aiming Click at the small element from the viewer works.
    EXPECT_FALSE(EventSystem::Raycast(Vec3{0, 0, 10}, Vec3{0, 0, -1}));
    // Gives simulated clicks on world canvases a point to look from; the origin is the same start
    // the raycasts above used.
    EventSystem::SetViewer([] { return Vec3{0, 0, 0}; });
    g_events.clear();
    EXPECT_TRUE(Ui::Click(small->GetObject()).reached);
    // FarBg lies beneath Small but is its sibling, not its parent, so the click does not bubble to
    // it.
    EXPECT_EQ(g_events, (Events{"Small:click"}));
    // The near panel covers the far panel's centre.
    EXPECT_FALSE(Ui::Click(far->GetObject()->Find("FarBg")).reached);
    nearer->GetObject()->SetActive(false);
    EXPECT_TRUE(Ui::Click(far->GetObject()->Find("FarBg")).reached);
}

TEST_F(PointerTest, ResetDropsPointersAndTheHooksComeBack) {
    Canvas* canvas = ScreenCanvas();
    Image* a = Box(canvas->GetObject(), "A", {0, 0, 100, 100});
    a->GetObject()->AddComponent<Recorder>();
    PointerState s;
    s.position = {50, 50};
    EventSystem::SetPointer(0, s);
    Engine::Frame();
    EXPECT_EQ(EventSystem::PointerOver(0), a->GetObject());
    Engine::Reset();
    EXPECT_EQ(EventSystem::Pointer(0), nullptr);

    // The scene is built again after the reset, and the old pointers are overwritten rather than
    // reused.
    canvas = ScreenCanvas();
    a = Box(canvas->GetObject(), "A", {0, 0, 100, 100});
    a->GetObject()->AddComponent<Recorder>();
    g_events.clear();
    EventSystem::SetPointer(0, s);
    Engine::Frame();
    // A fresh enter shows that no hover state survived the reset, and that frames process pointers
    // again without the test setting anything up.
    EXPECT_EQ(g_events, (Events{"A:enter"}));
}

TEST_F(PointerTest, HandlersMayDestroyTheirObjectOrDropTheirPointer) {
    Canvas* canvas = ScreenCanvas();
    Image* panel = Box(canvas->GetObject(), "Panel", {0, 0, 600, 600});
    panel->GetObject()->AddComponent<Recorder>();
    Image* img = Box(panel->GetObject(), "Close", {0, 0, 100, 100});
    auto* button = img->GetObject()->AddComponent<Button>();
    Object* closeObj = img->GetObject();
    button->onClick.AddListener([closeObj] { Object::DestroyImmediate(closeObj); });
    ClickResult r = Ui::Click(closeObj);
    EXPECT_TRUE(r.reached);
    // Raw still gives the address for comparison after the object is destroyed; it must not be
    // dereferenced, and Alive tells the two situations apart.
    EXPECT_EQ(r.clicked.Raw(), closeObj);
    EXPECT_FALSE(r.clicked.Alive());  // it ran, and its object is gone
    // Panel gets no down, up or click because the button takes the press. It still gets its exit,
    // although the child under the pointer was destroyed during the click.
    EXPECT_EQ(g_events, (Events{"Panel:enter", "Panel:exit"}));

    // A pointer whose handler removes it is removed once the handlers are done.
    Image* other = Box(panel->GetObject(), "Other", {200, 0, 100, 100});
    other->GetObject()->AddComponent<Button>()->onClick.AddListener([] { EventSystem::RemovePointer(0); });
    PointerState s;
    s.position = {250, 50};
    s.pressed = true;
    // Processing directly sends the events without running a frame. The press has to come first,
    // as the click, and with it the removal, happens on the release.
    EventSystem::ProcessPointer(0, s);
    s.pressed = false;
    EventSystem::ProcessPointer(0, s);
    EXPECT_EQ(EventSystem::Pointer(0), nullptr);
    // Removing the pointer from inside the click handler still ends the hover properly, with an
    // exit for the parent.
    EXPECT_EQ(g_events.back(), "Panel:exit");
}

TEST_F(PointerTest, StateColoursBlendOverTheFadeDurationFromWhatIsShown) {
    Canvas* canvas = ScreenCanvas();
    Image* img = Box(canvas->GetObject(), "Button", {0, 0, 100, 100});
    auto* button = img->GetObject()->AddComponent<Button>();
    button->colors.normal = Color(0, 0, 0);
    button->colors.highlighted = Color(1, 1, 1);
    button->fadeDuration = 0.1f;
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) Engine::Frame();
    };
    // This first reading also fixes the colour being shown, from which the next change blends.
    EXPECT_FLOAT_EQ(button->TintColor().r, 0) << "first seen: no blend";
    PointerEventData e;
    // Calling the handlers directly changes the button's state without placing a pointer, so the
    // frames below just advance time.
    button->OnPointerEnter(e);
    EXPECT_NEAR(button->TintColor().r, 0, 0.01f) << "a change starts from what is shown";
    frames(4);  // 4/72 s of 0.1 s
    EXPECT_NEAR(button->TintColor().r, 0.555f, 0.02f);
    // Leaving halfway turns back from there, without a jump.
    button->OnPointerExit(e);
    EXPECT_NEAR(button->TintColor().r, 0.555f, 0.02f);
    // Eight frames are about 0.111 s, longer than the 0.1 s fade, so the colour has fully arrived
    // and can be compared exactly.
    frames(8);
    EXPECT_FLOAT_EQ(button->TintColor().r, 0);
    // Becoming disabled shows at once.
    button->OnPointerEnter(e);
    button->interactable = false;
    EXPECT_EQ(button->TintColor(), button->colors.disabled);
    button->interactable = true;
    button->OnPointerExit(e);
    // Without a fade duration the state's colour shows at once.
    button->fadeDuration = 0;
    button->OnPointerEnter(e);
    // No frame has run since the button was disabled and enabled again, so a remaining blend would
    // show here as a value other than 1.
    EXPECT_FLOAT_EQ(button->TintColor().r, 1);
}
