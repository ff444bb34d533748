#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "layout/KeyboardLayout.h"
#include "layout/Widgets.h"
#include "menus/InputFieldSelector.h"
#include "menus/UIGenericKeyboard.h"
#include "menus/UISuggestionsBar.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/fs/TempDir.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"

namespace lv::test {
namespace {

namespace fs = std::filesystem;

// The headset keyboard as the start scene lays it out, over two fields (an e-mail address and
// a plain text), with a word list of the test's own in the media folder.
class KeyboardTest : public ::testing::Test {
protected:
    TempDir tmp;
    UIGenericKeyboard* keyboard = nullptr;
    UISuggestionsBar* bar = nullptr;
    InputField* email = nullptr;
    InputField* name = nullptr;

    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        BrandManager::ResetForTests();
        BrandManager::SetFormFactor(true);
        Paths::Reset();
        Paths::SetDataDir(tmp.Path() / "data");
        Paths::SetCacheDir(tmp.Path() / "cache");
        Paths::SetMediaDir(tmp.Path() / "media");
        Ui::SetScreenSize({1280, 720});
    }
    void TearDown() override {
        Engine::Reset();
        BrandManager::ResetForTests();
        Paths::Reset();
    }

    void WriteWords(const std::string& json) {
        fs::create_directories(Paths::MediaDir() / "keyboard");
        std::ofstream(Paths::MediaDir() / "keyboard" / "common_words.json") << json;
    }

    void Build(const std::string& words = R"({"description": "test", "commonWords": ["the", "of", "calm", "Cat", "breathe", "cal"]})") {
        WriteWords(words);
        {
            BuildScope scope;
            Canvas* canvas = Ui::CreateCanvas("Form");
            email = widgets::TextField(canvas->GetObject(), "Email", "E-mail", InputField::ContentType::EmailAddress);
            widgets::Place(email, {0, 0.5f}, {1, 1});
            name = widgets::TextField(canvas->GetObject(), "Name", "Name", InputField::ContentType::Standard);
            widgets::Place(name, {0, 0}, {1, 0.5f});
            keyboard = BuildKeyboard();
            bar = keyboard->suggestionBar.Get();
        }
        keyboard->GetObject()->SetActive(true);
        Engine::Frame();
        Engine::Frame();
    }

    Object* KeyObject(const std::string& path) const { return keyboard->GetObject()->Find(path); }
    void Press(const std::string& path) {
        Object* key = KeyObject(path);
        ASSERT_NE(key, nullptr) << path;
        key->GetComponent<Button>()->onClick.Invoke();
        Engine::Frame();
    }
    void Type(const std::string& letters) {
        for (char c : letters) Press("Standard/Letters/" + std::string(1, c));
    }
    void Select(InputField* field) {
        field->GetComponent<InputFieldSelector>()->Select();
        Engine::Frame();
    }
    std::string Label(const std::string& path) const {
        return KeyObject(path)->GetComponentInChildren<Text>(true)->GetText();
    }
    // The words the shown slots offer, in order.
    std::vector<std::string> Slots() const {
        std::vector<std::string> out;
        for (int i = 0; i < 5; ++i) {
            Object* slot = KeyObject("Suggestions/Slot" + std::to_string(i));
            if (slot->ActiveSelf()) out.push_back(slot->GetComponentInChildren<Text>(true)->GetText());
        }
        return out;
    }
};

TEST_F(KeyboardTest, TypesIntoTheFieldPointedAtLastAndTintsIt) {
    Build();
    const Color ownColor = email->GetComponent<Image>()->color;
    const Color nameColor = name->GetComponent<Image>()->color;
    // Nothing is typed before a field is chosen.
    Type("x");
    EXPECT_EQ(email->GetText(), "");
    Select(email);
    Type("ab");
    Select(name);
    Type("cd");
    EXPECT_EQ(email->GetText(), "ab");
    EXPECT_EQ(name->GetText(), "cd");
    EXPECT_TRUE(name->GetComponent<InputFieldSelector>()->IsSelected());
    // The field chosen before has its own colours back; the chosen one is tinted.
    EXPECT_EQ(email->GetComponent<Image>()->color, ownColor);
    EXPECT_NE(name->GetComponent<Image>()->color, nameColor);
    EXPECT_TRUE(email->shouldHideMobileInput);
    // Back in the first field, typing goes on after what it holds.
    Select(email);
    Type("z");
    EXPECT_EQ(email->GetText(), "abz");
    EXPECT_EQ(keyboard->GetText(), "abz");
}

// In the window a desktop keyboard types into the same field: the keys and suggestions go
// on from what the field holds instead of writing back the keyboard's older copy.
TEST_F(KeyboardTest, WhatAnotherKeyboardTypedIntoTheFieldIsKept) {
    Build();
    Select(email);
    Type("ab");
    email->SetText("ab.calm");  // typed on the desktop keyboard
    Type("x");
    EXPECT_EQ(email->GetText(), "ab.calmx");
    email->SetText("demo");
    Press("Backspace");
    EXPECT_EQ(email->GetText(), "dem");
    email->SetText("demo");
    Press("Suggestions/Slot0");
    EXPECT_EQ(email->GetText().rfind("demo@", 0), 0u) << email->GetText();
}

TEST_F(KeyboardTest, ShiftRelabelsTheLettersAndStaysOnUntilPressedAgain) {
    Build();
    Select(name);
    Graphic* shiftFace = keyboard->shiftButton->targetGraphic.Get();
    ASSERT_NE(shiftFace, nullptr);
    const Color off = shiftFace->color;
    Press("Standard/Shift");
    EXPECT_EQ(Label("Standard/Letters/q"), "Q");
    EXPECT_EQ(Label("Standard/Letters/m"), "M");
    EXPECT_EQ(Label("Standard/Letters/@"), "@");  // not a letter: unchanged
    EXPECT_EQ(Label("Standard/Numbers/1"), "1");
    EXPECT_EQ(shiftFace->color, keyboard->SelectedColor);
    Type("ab");
    Press("Standard/Shift");
    EXPECT_EQ(Label("Standard/Letters/q"), "q");
    EXPECT_EQ(shiftFace->color, off);
    Type("c");
    EXPECT_EQ(name->GetText(), "ABc");
}

TEST_F(KeyboardTest, AlternateLayoutTypesItsSymbolsAndSwitchesBack) {
    Build();
    Select(name);
    Object* standard = keyboard->standardkeyboard.Get();
    Object* alternate = keyboard->alternateKeyboard.Get();
    EXPECT_TRUE(standard->ActiveSelf());
    EXPECT_FALSE(alternate->ActiveSelf());
    Press("Standard/SwitchAlt");
    EXPECT_FALSE(standard->ActiveSelf());
    EXPECT_TRUE(alternate->ActiveSelf());
    Press("Alternate/Symbols/#");
    Press("Alternate/Symbols/Slash");
    Press("Alternate/Space");
    Press("Alternate/SwitchStandard");
    EXPECT_TRUE(standard->ActiveSelf());
    Press("Backspace");
    Press("Standard/Space");
    EXPECT_EQ(name->GetText(), "#/ ");
}

TEST_F(KeyboardTest, SuggestionsFollowTheWordBeingTyped) {
    Build();
    Select(name);
    // An empty word: the most frequent words (the e-mail endings come first in the list).
    EXPECT_EQ(Slots(), (std::vector<std::string>{"@gmail.com", "@outlook.com", "@yahoo.com", "@hotmail.com", "@icloud.com"}));
    // Matching ignores case and keeps the list's order; the word typed in full is left out.
    Type("ca");
    EXPECT_EQ(Slots(), (std::vector<std::string>{"calm", "Cat", "cal"}));
    Type("l");
    EXPECT_EQ(Slots(), (std::vector<std::string>{"calm"}));
    // An unknown word: nothing to offer, no stale words.
    Type("q");
    EXPECT_TRUE(Slots().empty());
    // Backspace brings the suggestions of the shorter word back.
    Press("Backspace");
    EXPECT_EQ(Slots(), (std::vector<std::string>{"calm"}));
    // Picking completes the word and adds a space; the next word starts empty.
    Press("Suggestions/Slot0");
    EXPECT_EQ(name->GetText(), "calm ");
    EXPECT_EQ(bar->InputToMatch, "");
    Type("b");
    EXPECT_EQ(Slots(), (std::vector<std::string>{"breathe"}));
    // Back over the space, the word before it counts again.
    Press("Backspace");
    Press("Backspace");
    EXPECT_EQ(name->GetText(), "calm");
    EXPECT_EQ(bar->InputToMatch, "calm");
}

TEST_F(KeyboardTest, EmailFieldsOfferOnlyTheEndingsAndPasswordsNothing) {
    Build();
    Select(email);
    Type("ca");
    // Not "calm": only the five endings, before the '@' all of them.
    EXPECT_EQ(Slots().size(), 5u);
    EXPECT_EQ(Slots().front(), "@gmail.com");
    Press("Standard/Letters/@");
    Type("y");
    EXPECT_EQ(Slots(), (std::vector<std::string>{"@yahoo.com"}));
    Press("Suggestions/Slot0");
    EXPECT_EQ(email->GetText(), "ca@yahoo.com");  // no space after an address
    name->contentType = InputField::ContentType::Password;
    Select(name);
    Type("c");
    EXPECT_TRUE(Slots().empty());
}

TEST_F(KeyboardTest, EnterReportsTheCurrentFieldsTextOnly) {
    Build();
    std::vector<std::string> entered;
    keyboard->OnEnterKeyPressed.AddListener([&](const std::string& t) { entered.push_back(t); });
    Press("Enter");
    EXPECT_TRUE(entered.empty());
    Select(name);
    Type("hi");
    Press("Enter");
    EXPECT_EQ(entered, std::vector<std::string>{"hi"});
    // Hide closes the keyboard; pointing at a field opens it again.
    Press("Hide");
    EXPECT_FALSE(keyboard->GetObject()->ActiveSelf());
    Select(email);
    EXPECT_TRUE(keyboard->GetObject()->ActiveSelf());
}

TEST_F(KeyboardTest, AMissingOrBrokenWordListLeavesTheLayoutsWords) {
    for (const char* broken : {"", "[1, 2]", R"({"commonWords": "the"})"}) {
        Engine::Reset();
        Build(broken);
        EXPECT_EQ(bar->PossibleWords.size(), UISuggestionsBar::EmailWordCount) << broken;
    }
    EXPECT_TRUE(UISuggestionsBar::LoadWordList("../keyboard/common_words").empty());
    EXPECT_TRUE(UISuggestionsBar::LoadWordList("").empty());
}

// The resource the app ships: a word-frequency list, most frequent first.
TEST(CommonWords, TheShippedListHoldsTenThousandPlainWordsMostFrequentFirst) {
    Paths::Reset();
    Paths::SetMediaDir(fs::path(LV_SOURCE_DIR) / "assets");
    const std::vector<std::string> words = UISuggestionsBar::LoadWordList("common_words");
    Paths::Reset();
    ASSERT_GE(words.size(), 10000u);
    EXPECT_EQ(words[0], "the");
    EXPECT_LT(std::find(words.begin(), words.end(), "calm") - words.begin(), 10000);
    EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), words.size());
    for (const std::string& w : words)
        ASSERT_TRUE(std::all_of(w.begin(), w.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)) || c == '\''; }))
            << w;
}

}  // namespace
}  // namespace lv::test
