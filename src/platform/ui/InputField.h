#pragma once
// A one-line (or multi-line) text field. Clicking selects it and starts editing; typed
// characters are checked against the content type and the character limit; Enter ends
// the edit (single line). Passwords show one '*' per character.
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"

namespace lv {

class Text;
class Graphic;

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler {
public:
    // Nested: the catalogue has a ContentType of its own.
    enum class ContentType { Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    Listeners<const std::string&> onValueChanged;
    Listeners<const std::string&> onEndEdit;
    Listeners<const std::string&> onSubmit;
    // The text element that shows the value (masked for passwords), and the hint shown while empty.
    Handle<Text> textComponent;
    Handle<Graphic> placeholder;

    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    // 0: no limit (in characters).
    int characterLimit = 0;
    bool readOnly = false;
    // Do not ask the device for its on-screen keyboard when editing starts (the app has its own).
    bool shouldHideMobileInput = false;

    const std::string& GetText() const { return _text; }
    // Sets the value (cut to the limit; characters the content type refuses are dropped).
    void SetText(std::string_view text) { Assign(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Assign(text, false); }
    // What the text element shows.
    std::string DisplayText() const;

    bool IsFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();
    // Typing while focused: UTF-8 text, one character at a time as a keyboard would send it.
    // False when the field is not being edited. A line break submits a single-line field.
    bool TypeText(std::string_view utf8);
    bool Backspace();
    // Enter: ends the edit (onEndEdit, onSubmit).
    bool Submit();

    // Asked for the device keyboard when editing starts (unless shouldHideMobileInput).
    static void SetKeyboardRequestHandler(std::function<void(InputField*)> handler);
    bool KeyboardRequested() const { return _keyboardRequested; }

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void OnEnable() override {
        Selectable::OnEnable();
        UpdateLabel();
    }
    void OnDisable() override;

private:
    void Assign(std::string_view text, bool notify);
    bool Accepts(std::string_view ch, const std::string& before) const;
    void UpdateLabel();
    void EndEdit();

    std::string _text;
    bool _focused = false;
    bool _keyboardRequested = false;
};

}  // namespace lv
