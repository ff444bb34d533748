#pragma once
// The headset's on-screen keyboard: pointer-driven keys that type into the text field of the
// scene pointed at last, a letter layout and an alternate (symbols) layout, a shift key that
// re-labels the letters and stays on until pressed again, backspace, space, enter (reported
// to the screen) and hide, with a row of word suggestions. Every key types exactly the label
// it shows.
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "shell/OnCustomEvent.h"

namespace lv {

class Button;
class InputField;
class Object;
class UISuggestionsBar;

class UIGenericKeyboard : public Component {
public:
    OnCustomEvent<const std::string&> OnEnterKeyPressed;
    Handle<UISuggestionsBar> suggestionBar;
    Color SelectedColor{0.2f, 0.45f, 1.f, 1.f};

    Handle<Object> keyboardObject, standardkeyboard, alternateKeyboard;
    // Every direct child of a group is one key: a button whose child label is what it types.
    Handle<Object> parentToCheckForButtons, parentToCheckForAlternateButtons, parentToCheckForNumberButtons;
    Handle<Button> spaceButton, altSpaceButton, switchAltBtn, switchStandardBtn, enterKey, hideKeyboard, shiftButton,
        backSpace;

    Handle<InputField> currentField;
    bool isShiftOn = false;
    std::string currentTextWritten;

    void ShowKeyboard(bool show);
    std::string GetText() const;
    void SetInputField(InputField* field);
    void KeyPressed(const std::string& key);
    void Backspace();
    void OnEnterKey();
    void OnShift();
    void ToggleKeyboard();
    void OnInputClicked(InputField* field);
    // A suggestion picked: the rest of its word goes in after what was typed of it.
    void OnSuggestion(const std::string& word);

protected:
    void Start() override;

private:
    void BindKeys();
    void BindGroup(Object* group);
    void Refresh();
    void WriteField();
    void TakeFieldText();
    void RestartWord();
    bool _started = false;
    // The shift key's own colour, shown while shift is off.
    Color _shiftColor;
    bool _shiftColorKept = false;
};

}  // namespace lv
