// Typing, editing keys, the text cursor and the wheel as the window delivers them: SDL events
// pushed into a hidden window, pumped and fed by the input phase WindowInput installs, as in
// the app's window runs.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <functional>
#include <string>

#include "app/WindowInput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/render/GlContext.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "platform/xr/Input.h"
#include "platform/xr/StandaloneInputModule.h"
#include "platform/xr/XrDevice.h"

using namespace lv;

namespace {

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Input::Reset();
        XrDevice::Reset();
        WindowInput::Reset();
        Time::UseSimulated(1.f / 72.f);
        std::string why;
        WindowOptions options;
        options.formFactor = FormFactor::Phone;
        options.hidden = true;
        if (!test::GlContext::Start(options, why)) GTEST_SKIP() << "no GL context: " << why;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        height = Renderer::GetWindow()->Height();
        Ui::SetScreenSize({static_cast<float>(Renderer::GetWindow()->Width()), static_cast<float>(height)});
        WindowInput::Install(true, [this] { closed = true; });
        Ui::EnsureInstalled();
        // The phone's pointer module: the mouse is a finger.
        Object::Create("Input")->AddComponent<StandaloneInputModule>()->touchMode = true;
        canvas = Ui::CreateCanvas("Canvas")->GetObject();
    }
    void TearDown() override {
        Engine::Reset();
        test::GlContext::Stop();
    }

    void Frame() {
        Engine::Frame();
        ASSERT_FALSE(closed);
    }
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 20; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    static Object* Place(Object* parent, const std::string& name, Rect r) {
        Object* o = Ui::Create(name, parent);
        auto* rt = o->GetComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({r.x, r.y});
        rt->SetSizeDelta({r.width, r.height});
        return o;
    }
    InputField* Field(const std::string& name, Rect r) {
        Object* o = Place(canvas, name, r);
        o->AddComponent<Image>();
        auto* f = o->AddComponent<InputField>();
        Object* label = Ui::Create("Text", o);
        label->GetComponent<RectTransform>()->Stretch();
        auto* t = label->AddComponent<Text>();
        t->SetFontSize(30);
        t->alignment = TextAnchor::MiddleLeft;
        t->wrap = false;
        t->raycastTarget = false;
        f->textComponent = t;
        return f;
    }

    // SDL events as the desktop delivers them; window pixels have their origin top left.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void MouseTo(Vec2 screen) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<int>(screen.x);
        e.motion.y = height - static_cast<int>(screen.y);
        Push(e);
    }
    void ClickAt(Object* target) {
        PointerState aim;
        ASSERT_TRUE(Ui::AimAt(target, aim));
        MouseTo(aim.position);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(aim.position.x);
            e.button.y = height - static_cast<int>(aim.position.y);
            Push(e);
        }
    }
    void ButtonAt(Vec2 screen, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(screen.x);
        e.button.y = height - static_cast<int>(screen.y);
        Push(e);
    }
    static void TypeText(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
        Push(e);
    }
    static void Key(SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        Push(e);
        e.type = SDL_KEYUP;
        e.key.repeat = 0;
        Push(e);
    }
    // What a key that types a character sends: the key, then its text.
    static void TypeKey(SDL_Keycode key, const char* text) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        Push(e);
        TypeText(text);
        e.type = SDL_KEYUP;
        Push(e);
    }

    int height = 0;
    bool closed = false;
    Object* canvas = nullptr;
};

}  // namespace

TEST_F(WindowInputTest, TypingRightAfterTheClickEditsAtTheCursorWithTheEditingKeys) {
    InputField* email = Field("Email", {40, 600, 460, 80});
    InputField* password = Field("Password", {40, 480, 460, 80});
    password->contentType = InputField::ContentType::Password;
    Frame();

    // One pump holds the click and what is typed at once after it (as xdotool sends them).
    ClickAt(email->GetObject());
    TypeText("hello");
    Key(SDLK_LEFT);
    Key(SDLK_BACKSPACE);
    Key(SDLK_BACKSPACE, /*repeat=*/true);  // a held key repeats
    Key(SDLK_HOME);
    Key(SDLK_DELETE);
    Key(SDLK_END);
    TypeText("\xC3\xA9");
    bool recentred = false, touchpad = false;
    ASSERT_TRUE(FramesUntil([&] { return email->GetText() == "eo\xC3\xA9"; })) << email->GetText();
    EXPECT_TRUE(email->IsFocused());
    EXPECT_EQ(email->CaretPosition(), 3u);
    ASSERT_NE(email->Caret(), nullptr);
    EXPECT_TRUE(email->Caret()->ActiveInHierarchy());
    const float atEnd = email->Caret()->GetComponent<RectTransform>()->AnchoredPosition().x;

    // Keys that type or move the cursor are the field's, not the device's: "r" is no recentre.
    TypeKey(SDLK_r, "r");
    Key(SDLK_LEFT);
    Key(SDLK_LEFT);
    ASSERT_TRUE(FramesUntil([&] {
        recentred |= XrDevice::WasRecentered();
        touchpad |= XrDevice::TouchpadAxis() != Vec2{};
        return email->CaretPosition() == 2u;
    }));
    EXPECT_EQ(email->GetText(), "eo\xC3\xA9r");
    EXPECT_FALSE(recentred);
    EXPECT_FALSE(touchpad);
    EXPECT_LT(email->Caret()->GetComponent<RectTransform>()->AnchoredPosition().x, atEnd);

    // Tab moves to the next field; Enter ends the edit and hides the cursor.
    Key(SDLK_TAB);
    TypeText("s3cret");
    ASSERT_TRUE(FramesUntil([&] { return password->GetText() == "s3cret"; })) << password->GetText();
    EXPECT_FALSE(email->IsFocused());
    EXPECT_FALSE(email->Caret()->ActiveInHierarchy());
    EXPECT_EQ(password->textComponent->GetText(), "******");
    Key(SDLK_RETURN);
    ASSERT_TRUE(FramesUntil([&] { return !password->IsFocused(); }));
    EXPECT_EQ(email->GetText(), "eo\xC3\xA9r");

    // Nothing selected: typing goes nowhere.
    TypeText("x");
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(email->GetText(), "eo\xC3\xA9r");
    EXPECT_EQ(password->GetText(), "s3cret");
}

TEST_F(WindowInputTest, TheWheelScrollsTheListUnderTheMouse) {
    Object* view = Place(canvas, "ScrollView", {40, 100, 460, 500});
    view->AddComponent<Image>();
    view->AddComponent<RectMask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    Object* content = Ui::Create("Content", view);
    auto* rt = content->GetComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, 2000});
    scroll->content = rt;
    Frame();
    ASSERT_FLOAT_EQ(rt->AnchoredPosition().y, 0);

    PointerState aim;
    ASSERT_TRUE(Ui::AimAt(view, aim));
    MouseTo(aim.position);
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -3;  // towards the user: shows what is below
    Push(e);
    ASSERT_TRUE(FramesUntil([&] { return rt->AnchoredPosition().y != 0; }));
    EXPECT_FLOAT_EQ(rt->AnchoredPosition().y, 3 * scroll->scrollSensitivity);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FLOAT_EQ(rt->AnchoredPosition().y, 3 * scroll->scrollSensitivity);  // once, not every frame
}

// What xdotool sends for a character: shift around capitals and '@', the key, its text, the
// key's release.
static void PushTyped(char c) {
    const bool shifted = (c >= 'A' && c <= 'Z') || c == '@';
    const SDL_Keycode key = c >= 'A' && c <= 'Z' ? SDLK_a + (c - 'A') : c == '@' ? SDLK_2 : static_cast<SDL_Keycode>(c);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    if (shifted) {
        e.key.keysym.sym = SDLK_LSHIFT;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    e.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = c;
    ASSERT_EQ(SDL_PushEvent(&text), 1);
    e.type = SDL_KEYUP;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    if (shifted) {
        e.key.keysym.sym = SDLK_LSHIFT;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
}

TEST_F(WindowInputTest, TypedTextShowsInTheFrameItArrivesAndAClickJustBeforeIsWaitedFor) {
    InputField* email = Field("Email", {40, 600, 460, 80});
    InputField* password = Field("Password", {40, 480, 460, 80});
    Frame();
    ClickAt(email->GetObject());
    ASSERT_TRUE(FramesUntil([&] { return email->IsFocused(); }));
    std::string typed;
    for (const char c : std::string("demo@x.org")) {
        PushTyped(c);
        Frame();
        typed += c;
        ASSERT_EQ(email->GetText(), typed) << "in the frame the key came";
    }
    Key(SDLK_BACKSPACE);
    Frame();
    EXPECT_EQ(email->GetText(), "demo@x.or");

    // The click comes in one pump and the typing in the next (two xdotool commands): the
    // text goes to the field clicked, not the one it leaves.
    ClickAt(password->GetObject());
    Frame();
    PushTyped('p');
    ASSERT_TRUE(FramesUntil([&] { return password->GetText() == "p"; })) << password->GetText();
    EXPECT_EQ(email->GetText(), "demo@x.or");
}

TEST_F(WindowInputTest, FastTypingLosesNoCharacterWhateverTheFramesHold) {
    InputField* email = Field("Email", {40, 600, 460, 80});
    InputField* password = Field("Password", {40, 480, 460, 80});
    Frame();
    // Slow and fast frames: each takes from none to seven characters, the click on the next
    // field comes between two characters of one pump.
    const std::string first = "Quiet.Bay@Beach-Thirty_Two.example", second = "W1nd0wsOpenToTheSeaAtDawn42";
    ClickAt(email->GetObject());
    uint32_t seed = 7;
    auto chunk = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % 8;
    };
    for (size_t i = 0; i < first.size();) {
        for (size_t n = chunk(); n > 0 && i < first.size(); --n) PushTyped(first[i++]);
        if (i < first.size()) Frame();
    }
    ClickAt(password->GetObject());  // in the pump of the last characters before it
    for (size_t i = 0; i < second.size();) {
        for (size_t n = chunk(); n > 0 && i < second.size(); --n) PushTyped(second[i++]);
        Frame();
    }
    ASSERT_TRUE(FramesUntil([&] { return password->GetText().size() >= second.size(); })) << password->GetText();
    EXPECT_EQ(email->GetText(), first);
    EXPECT_EQ(password->GetText(), second);
}

// A quick hand on a slow frame: the press, the release and a move away all come in one pump,
// or the release and the move come in the next. The click is on what was under the pointer
// when the button went down and up, not where the pointer ended the pump.
TEST_F(WindowInputTest, AClickAndAMoveAwayWithinOnePumpIsAClickWhereItWasMade) {
    InputField* email = Field("Email", {40, 600, 460, 80});
    Object* login = Place(canvas, "Login", {40, 200, 460, 80});
    login->AddComponent<Image>();
    int clicks = 0;
    login->AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
    Frame();
    PointerState onEmail, onLogin;
    ASSERT_TRUE(Ui::AimAt(email->GetObject(), onEmail));
    ASSERT_TRUE(Ui::AimAt(login, onLogin));
    const Vec2 away{onLogin.position.x, onLogin.position.y + 220};  // between the two, on nothing

    MouseTo(onEmail.position);
    ButtonAt(onEmail.position, true);
    ButtonAt(onEmail.position, false);
    MouseTo(away);
    TypeText("calm");
    ASSERT_TRUE(FramesUntil([&] { return email->GetText() == "calm"; })) << email->GetText();
    EXPECT_TRUE(email->IsFocused());

    // The release and the move in the pump after the press.
    MouseTo(onLogin.position);
    ButtonAt(onLogin.position, true);
    Frame();
    ButtonAt(onLogin.position, false);
    MouseTo(away);
    ASSERT_TRUE(FramesUntil([&] { return clicks > 0; }));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(clicks, 1);

    // All in one pump, twice: two clicks.
    for (int n = 0; n < 2; ++n) {
        MouseTo(onLogin.position);
        ButtonAt(onLogin.position, true);
        ButtonAt(onLogin.position, false);
        MouseTo(away);
    }
    ASSERT_TRUE(FramesUntil([&] { return clicks == 3; })) << clicks;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(clicks, 3);
}
