#include "layout/KeyboardLayout.h"

#include <string>
#include <string_view>

#include "layout/Widgets.h"
#include "menus/RotatedCanvas.h"
#include "menus/UIGenericKeyboard.h"
#include "menus/UISuggestionsBar.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"

namespace lv {

using namespace widgets;

namespace {

// Key grid: 11 key widths across, a row of suggestions over five rows of keys.
constexpr float kUnit = 110, kRow = 92, kGap = 10, kPad = 24;
constexpr float kWidth = 11 * kUnit + 2 * kPad, kHeight = 6 * kRow + 2 * kPad;

// Edges of the cell at column `col` (in key widths, from the left), row `row` (0: the
// suggestions, from the top), `span` keys wide.
Edges Cell(float col, int row, float span = 1) {
    const float x = kPad + col * kUnit, top = kPad + static_cast<float>(row) * kRow;
    return {x + kGap / 2, -top - kRow + kGap / 2, x + span * kUnit - kGap / 2, -top - kGap / 2};
}

// A path-friendly name for a key's label.
std::string KeyName(std::string_view label) {
    if (label == "/") return "Slash";
    if (label == "\\") return "Backslash";
    return std::string(label);
}

Button* Key(Object* parent, const std::string& name, const std::string& caption, float col, int row, float span = 1,
            std::optional<Icon> icon = {}, Kind kind = Kind::Outlined) {
    Button* key = MakeButton(parent, name, caption, icon, kind);
    Place(key, {0, 1}, {0, 1}, Cell(col, row, span));
    // A key's caption takes the whole face: a long suggestion fits, and a glyph that reaches
    // beyond its advance (the hook of a "j") stays in its box.
    if (auto* row = key->GetObject()->GetComponent<HorizontalLayoutGroup>()) {
        row->SetPadding({Space(1), Space(1), 0, 0});
        if (!icon) row->SetChildForceExpandWidth(true);
    }
    return key;
}

// One key per character of `labels`, from column `col` on.
void KeyRow(Object* group, std::string_view labels, float col, int row) {
    for (size_t i = 0; i < labels.size(); ++i) {
        const std::string label(1, labels[i]);
        Key(group, KeyName(label), label, col + static_cast<float>(i), row);
    }
}

}  // namespace

UIGenericKeyboard* BuildKeyboard() {
    Canvas* canvas = Ui::CreateCanvas("Keyboard", RenderMode::WorldSpace);
    Object* root = canvas->GetObject();
    Ui::RectOf(root)->SetSizeDelta({kWidth, kHeight});
    // Below the login menu, its top tilted away so that it faces a viewer looking down.
    root->localPosition = {0, -0.8f, 2.3f};
    root->AddComponent<RotatedCanvas>()->rotation = {25, 0, 0};
    root->localScale = {0.0015f, 0.0015f, 0.0015f};
    Object* background = Panel(root, "Background");
    background->GetComponent<Image>()->raycastTarget = false;
    root->AddComponent<CanvasGroup>();
    auto* keyboard = root->AddComponent<UIGenericKeyboard>();
    keyboard->keyboardObject = root;
    keyboard->SelectedColor = ThemeColor(ColorType::secondary);

    // The suggestions, over the keys.
    Object* suggestions = Group(root, "Suggestions");
    auto* bar = root->AddComponent<UISuggestionsBar>();
    keyboard->suggestionBar = bar;
    // E-mail endings head the list (an e-mail field offers only these).
    bar->PossibleWords = {"@gmail.com", "@outlook.com", "@yahoo.com", "@hotmail.com", "@icloud.com"};
    for (int i = 0; i < 5; ++i) {
        Button* slot = Key(suggestions, "Slot" + std::to_string(i), "", 11.f / 5 * static_cast<float>(i), 0, 11.f / 5, {},
                           Kind::Ghost);
        // Words run long: an ellipsis past the slot's width.
        if (Object* text = slot->GetObject()->Find("Text")) text->GetComponent<Text>()->ellipsis = true;
        bar->SuggestionsGo.emplace_back(slot);
    }

    Object* standard = Group(root, "Standard");
    keyboard->standardkeyboard = standard;
    Object* numbers = Group(standard, "Numbers");
    keyboard->parentToCheckForNumberButtons = numbers;
    KeyRow(numbers, "1234567890", 0, 1);
    Object* letters = Group(standard, "Letters");
    keyboard->parentToCheckForButtons = letters;
    KeyRow(letters, "qwertyuiop", 0, 2);
    KeyRow(letters, "asdfghjkl", 0.5f, 3);
    KeyRow(letters, "zxcvbnm.", 1.5f, 4);
    Key(letters, "_", "_", 1.5f, 5);
    Key(letters, "@", "@", 8.5f, 5);
    Key(letters, "-", "-", 9.5f, 4);
    keyboard->shiftButton = Key(standard, "Shift", "", 0, 4, 1.5f, Icon::CapsLock);
    keyboard->switchAltBtn = Key(standard, "SwitchAlt", "?123", 0, 5, 1.5f);
    keyboard->spaceButton = Key(standard, "Space", "", 2.5f, 5, 6, Icon::SpaceBar);

    Object* alternate = Group(root, "Alternate");
    keyboard->alternateKeyboard = alternate;
    Object* symbols = Group(alternate, "Symbols");
    keyboard->parentToCheckForAlternateButtons = symbols;
    KeyRow(symbols, "!@#$%^&*()", 0, 1);
    KeyRow(symbols, "-_=+[]{};:", 0, 2);
    KeyRow(symbols, "'\",.<>/?\\", 0.5f, 3);
    KeyRow(symbols, "~`|", 1.5f, 4);
    keyboard->switchStandardBtn = Key(alternate, "SwitchStandard", "ABC", 0, 5, 1.5f);
    keyboard->altSpaceButton = Key(alternate, "Space", "", 2.5f, 5, 6, Icon::SpaceBar);
    alternate->SetActive(false);

    // On both layouts.
    keyboard->backSpace = Key(root, "Backspace", "", 10, 1, 1, Icon::Backspace);
    keyboard->enterKey = Key(root, "Enter", "", 9.5f, 3, 1.5f, Icon::KeyboardReturn, Kind::Filled);
    keyboard->hideKeyboard = Key(root, "Hide", "", 10.5f - 0.5f, 5, 1, Icon::ExpandMore, Kind::Ghost);
    root->SetActive(false);
    return keyboard;
}

}  // namespace lv
