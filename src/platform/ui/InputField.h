#pragma once
// A one-line (or multi-line) text field. Clicking selects it, starts editing and puts the
// text cursor where it was clicked; typed characters are checked against the content type
// and the character limit and go in at the cursor; Backspace, Delete, the arrows, Home and
// End edit as on any desktop field; Enter ends the edit (single line), Tab moves to the next
// field. Passwords show one '*' per character. A single-line text wider than the field
// shows the part around the cursor.
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"

namespace lv {

class Text;
class Graphic;
class Image;

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public IKeyboardHandler {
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
    // Seconds of one blink of the text cursor (shown for the first half).
    float caretBlinkPeriod = 1.06f;

    const std::string& GetText() const { return _text; }
    // Sets the value (cut to the limit; characters the content type refuses are dropped);
    // the cursor goes to the end.
    void SetText(std::string_view text) { Assign(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Assign(text, false); }
    // What the text element shows for the whole value.
    std::string DisplayText() const;

    bool IsFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();
    // Typing while focused: UTF-8 text inserted at the cursor, one character at a time as a
    // keyboard would send it. False when the field is not being edited. A line break
    // submits a single-line field; '\b' is a Backspace.
    bool TypeText(std::string_view utf8);
    // Deletes the character before (Backspace) or after (Delete) the cursor.
    bool Backspace();
    bool Delete();
    // Enter: ends the edit (onEndEdit, onSubmit).
    bool Submit();

    // The text cursor, in characters from the start (0..character count).
    size_t CaretPosition() const;
    void SetCaretPosition(size_t characters);
    // The object drawn as the cursor (made when editing first starts); null before.
    Object* Caret() const { return _caret.Get(); }
    // Whether the cursor is drawn now (editing, and in the shown half of a blink).
    bool CaretShown() const;
    // Characters from the start of the value that are left of the shown part.
    size_t FirstShownCharacter() const { return _firstShown; }

    // Asked for the device keyboard when editing starts (unless shouldHideMobileInput).
    static void SetKeyboardRequestHandler(std::function<void(InputField*)> handler);
    bool KeyboardRequested() const { return _keyboardRequested; }

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnKeyboard(const KeyboardEvent& e) override;

protected:
    void OnEnable() override {
        Selectable::OnEnable();
        UpdateLabel();
    }
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Assign(std::string_view text, bool notify);
    bool Accepts(std::string_view ch, const std::string& text, size_t at) const;
    void Insert(std::string_view ch);
    void Changed();
    void UpdateLabel();
    void PlaceCaret();
    void RestartBlink();
    void EndEdit();
    // The character boundary nearest to a point in the text element's rectangle.
    size_t CharacterAt(Vec2 local) const;
    // Moves editing to the next (or previous) field of the same canvas.
    void FocusNeighbour(bool backwards);

    std::string _text;
    size_t _caretByte = 0;
    size_t _firstShown = 0;  // characters
    size_t _shownCount = 0;  // characters shown from _firstShown
    double _blinkStart = 0;
    Handle<Object> _caret;
    Handle<Image> _caretImage;
    bool _focused = false;
    bool _keyboardRequested = false;
};

}  // namespace lv
