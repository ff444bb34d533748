/*
 * Drives an InputField the way a user does, with Ui::Click, Ui::Type and key calls, and checks its
 * text, what it displays and the events it raises. The fixture's listeners append to `changes` and
 * `ends`, which keep growing through a test, so later checks see the earlier entries too. Focus
 * ties the steps together: a click gives it, typing needs it, and submitting or pressing elsewhere
 * ends it.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

using namespace lv;
using namespace lv::test;

namespace {
class InputFieldTest : public UiTest {
protected:
    std::vector<std::string> changes, ends;
    // Builds a field of 600 by 100 on a canvas of its own. Both texts are no raycast targets, so a
    // press on them reaches the background, whose object holds the InputField.
    InputField* Field(const std::string& name, float y) {
        Image* bg = Box(ScreenCanvas(name + "Canvas")->GetObject(), name, {100, y, 600, 100});
        auto* f = bg->GetObject()->AddComponent<InputField>();
        Object* label = Ui::Create("Text", bg->GetObject());
        label->GetComponent<RectTransform>()->Stretch();
        auto* t = label->AddComponent<Text>();
        t->raycastTarget = false;
        f->textComponent = t;
        Object* hint = Ui::Create("Placeholder", bg->GetObject());
        auto* h = hint->AddComponent<Text>();
        h->SetText("E-mail");
        h->raycastTarget = false;
        f->placeholder = h;
        f->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        f->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        return f;
    }
};
}  // namespace

TEST_F(InputFieldTest, TypingAsAUserRaisesChangesAndOneEndEdit) {
    InputField* f = Field("Email", 500);
    EXPECT_EQ(Ui::VisibleText(f->GetObject()), "E-mail");  // the hint while empty
    // Type gives the field focus, enters one character after the other and submits, which is why
    // there are two changes but one end of edit, and no focus afterwards.
    ASSERT_TRUE(Ui::Type(f->GetObject(), "ab"));
    EXPECT_EQ(f->GetText(), "ab");
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"ab"}));
    EXPECT_FALSE(f->IsFocused());
    EXPECT_EQ(Ui::VisibleText(f->GetObject()), "ab");

    // Typing needs focus; a click gives it and a line break submits.
    EXPECT_FALSE(f->TypeText("x"));
    ASSERT_TRUE(Ui::Click(f->GetObject()));
    EXPECT_TRUE(f->IsFocused());
    EXPECT_EQ(EventSystem::Selected(), f->GetObject());
    f->Backspace();
    // Backspace left "a", and "c" makes it "ac". The line break then submits and ends the focus,
    // so "d" is dropped.
    f->TypeText("c\nd");
    EXPECT_EQ(f->GetText(), "ac");
    EXPECT_EQ(ends, (std::vector<std::string>{"ab", "ac"}));

    // Pressing elsewhere ends the edit too.
    ASSERT_TRUE(Ui::Click(f->GetObject()));
    Image* elsewhere = Box(ScreenCanvas("Other")->GetObject(), "Elsewhere", {0, 0, 50, 50});
    Ui::Click(elsewhere->GetObject());
    EXPECT_FALSE(f->IsFocused());
    // The text was still "ac", so an edit that changed nothing raises its end event as well.
    EXPECT_EQ(ends.size(), 3u);
}

TEST_F(InputFieldTest, ContentTypeAndLimitFilterWhatIsTyped) {
    using CT = InputField::ContentType;
    // A limit of 0 means no limit. `text` is the stored value and `shown` is what the label
    // displays, which differ for masked types.
    struct Case { CT type; int limit; const char* typed; const char* text; const char* shown; };
    // Characters that do not fit are dropped one by one and do not use up the limit: "12a345" as a
    // pin of 3 gives "123". The password has six stars for six characters, though the accented one
    // takes two bytes. An address keeps its first @ only, and a minus counts only at the front.
    const Case cases[] = {
        {CT::Standard, 0, "Héllo wörld", "Héllo wörld", "Héllo wörld"},
        {CT::Standard, 4, "abcdef", "abcd", "abcd"},
        {CT::Password, 0, "sécret", "sécret", "******"},
        {CT::EmailAddress, 0, "a b@c@d.é", "ab@cd.", "ab@cd."},
        {CT::IntegerNumber, 0, "-12-3.4", "-1234", "-1234"},
        {CT::DecimalNumber, 0, "1.2.3", "1.23", "1.23"},
        {CT::Pin, 3, "12a345", "123", "***"},
        {CT::Alphanumeric, 0, "a-1_b", "a1b", "a1b"},
    };
    InputField* f = Field("Field", 500);
    for (const Case& c : cases) {
        // Emptied first, since typing adds to what is there and the previous row's text would
        // otherwise stay in front.
        f->SetTextWithoutNotify("");
        f->contentType = c.type;
        f->characterLimit = c.limit;
        ASSERT_TRUE(Ui::Type(f->GetObject(), c.typed));
        EXPECT_EQ(f->GetText(), c.text) << c.typed;
        EXPECT_EQ(f->DisplayText(), c.shown) << c.typed;
        EXPECT_EQ(f->textComponent->GetText(), c.shown) << c.typed;
    }
    // Setting by program follows the same rules.
    f->contentType = CT::Standard;
    f->characterLimit = 3;
    f->SetText("abcdef");
    EXPECT_EQ(f->GetText(), "abc");
}

TEST_F(InputFieldTest, DeviceKeyboardIsRequestedUnlessHidden) {
    InputField* f = Field("Password", 500);
    std::vector<InputField*> requests;
    // The handler is static and refers to the local vector, so it has to be taken out again before
    // this test returns.
    InputField::SetKeyboardRequestHandler([&](InputField* field) { requests.push_back(field); });
    ASSERT_TRUE(Ui::Click(f->GetObject()));
    EXPECT_TRUE(f->KeyboardRequested());
    EXPECT_EQ(requests, (std::vector<InputField*>{f}));
    f->DeactivateInputField();
    EXPECT_FALSE(f->KeyboardRequested());

    f->shouldHideMobileInput = true;
    ASSERT_TRUE(Ui::Click(f->GetObject()));
    EXPECT_TRUE(f->IsFocused());
    EXPECT_FALSE(f->KeyboardRequested());
    // Still the one request from the first click: hiding the device keyboard skips the request but
    // not the focus.
    EXPECT_EQ(requests.size(), 1u);
    InputField::SetKeyboardRequestHandler(nullptr);

    // A field that is not interactable, or read-only, takes no typing.
    f->DeactivateInputField();
    f->interactable = false;
    EXPECT_FALSE(Ui::Type(f->GetObject(), "x"));
    f->interactable = true;
    f->readOnly = true;
    EXPECT_FALSE(Ui::Type(f->GetObject(), "x"));
    EXPECT_EQ(f->GetText(), "");
}

TEST_F(InputFieldTest, ALongValueShowsThePartAroundTheCursor) {
    InputField* f = Field("Email", 500);  // 600 wide; the estimate gives 7 units a character
    f->textComponent->wrap = false;
    const std::string value(200, 'a');
    // Without the submit the field keeps its focus and the cursor stays behind the "z".
    ASSERT_TRUE(Ui::Type(f->GetObject(), value + "z", /*submit=*/false));
    const std::string shown = f->textComponent->GetText();
    EXPECT_LE(Text::Measure(shown, f->textComponent->FontSize(), FontStyle::Regular).x, 600);
    // At 7 units a character 85 fit into 600, so more than 80 must be shown; a field that showed
    // only a few letters would pass the width check alone.
    EXPECT_GT(shown.size(), 80u);
    EXPECT_EQ(shown.back(), 'z');  // the end, where the cursor is
    // The part shown reaches exactly to the end of the 201 characters.
    EXPECT_EQ(f->FirstShownCharacter() + shown.size(), value.size() + 1);

    f->SetCaretPosition(0);
    EXPECT_EQ(f->FirstShownCharacter(), 0u);
    EXPECT_EQ(f->textComponent->GetText().substr(0, 3), "aaa");
    EXPECT_NE(f->textComponent->GetText().back(), 'z');
    // A click puts the cursor under the pointer: at the far left, the start.
    f->SetCaretPosition(50);
    // One unit inside the left edge, as the field spans 100 to 700 across and 500 to 600 up. The
    // cursor was put at 50 before, so 0 can only come from the click.
    ASSERT_TRUE(Ui::ClickAt({101, 550}));
    EXPECT_EQ(f->CaretPosition(), 0u);
    EXPECT_EQ(f->GetText(), value + "z");
}
