#include "platform/ui/InputField.h"

#include <cctype>

#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace lv {

namespace {
std::function<void(InputField*)>& KeyboardHandler() {
    static std::function<void(InputField*)> h;
    return h;
}

size_t CharLen(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

// Splits UTF-8 into characters (a malformed tail counts as one character).
template <class F> void ForEachChar(std::string_view s, F&& f) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = std::min(CharLen(static_cast<unsigned char>(s[i])), s.size() - i);
        f(s.substr(i, n));
        i += n;
    }
}

size_t CountChars(std::string_view s) {
    size_t n = 0;
    ForEachChar(s, [&](std::string_view) { ++n; });
    return n;
}

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

void InputField::SetKeyboardRequestHandler(std::function<void(InputField*)> handler) {
    KeyboardHandler() = std::move(handler);
}

bool InputField::Accepts(std::string_view ch, const std::string& before) const {
    const bool multi = ch.size() > 1;  // a non-ASCII character
    const char c = ch[0];
    if (c == '\n' || c == '\r') return lineType == LineType::MultiLineNewline;
    if (!multi && static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
    switch (contentType) {
        case ContentType::IntegerNumber:
            return !multi && (IsDigit(c) || (c == '-' && before.empty()));
        case ContentType::DecimalNumber:
            return !multi && (IsDigit(c) || (c == '-' && before.empty()) ||
                              ((c == '.' || c == ',') && before.find_first_of(".,") == std::string::npos));
        case ContentType::Pin:
            return !multi && IsDigit(c);
        case ContentType::Alphanumeric:
            return !multi && (IsAsciiAlpha(c) || IsDigit(c));
        case ContentType::Name:
            return multi || IsAsciiAlpha(c) || c == ' ' || c == '\'' || c == '-';
        case ContentType::EmailAddress: {
            if (multi) return false;
            if (c == '@') return before.find('@') == std::string::npos;
            static constexpr std::string_view kSpecial = "!#$%&'*+-/=?^_`{|}~.";
            return IsAsciiAlpha(c) || IsDigit(c) || kSpecial.find(c) != std::string_view::npos;
        }
        default:
            return true;
    }
}

void InputField::Assign(std::string_view text, bool notify) {
    std::string out;
    size_t count = 0;
    ForEachChar(text, [&](std::string_view ch) {
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) return;
        // Multi-line standard fields keep line breaks that were set by program.
        const bool newline = ch[0] == '\n' && lineType != LineType::SingleLine;
        if (!newline && !Accepts(ch, out)) return;
        out.append(ch);
        ++count;
    });
    if (out == _text) return;
    _text = std::move(out);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(_text);
}

std::string InputField::DisplayText() const {
    if (contentType == ContentType::Password || contentType == ContentType::Pin) return std::string(CountChars(_text), '*');
    return _text;
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.Get()) t->SetText(DisplayText());
    if (Graphic* p = placeholder.Get()) p->SetEnabled(_text.empty());
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || readOnly) return;
    if (EventSystem::Selected() != GetObject()) EventSystem::SetSelected(GetObject());
    if (_focused) return;
    _focused = true;
    _keyboardRequested = false;
    if (!shouldHideMobileInput) {
        _keyboardRequested = true;
        if (KeyboardHandler()) KeyboardHandler()(this);
    }
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    EndEdit();
}

void InputField::EndEdit() {
    _focused = false;
    _keyboardRequested = false;
    if (EventSystem::Selected() == GetObject()) EventSystem::SetSelected(nullptr);
    onEndEdit.Invoke(_text);
}

bool InputField::TypeText(std::string_view utf8) {
    if (!_focused) return false;
    // A listener may end the edit or destroy the field halfway through.
    Handle<InputField> self(this);
    bool submitted = false;
    ForEachChar(utf8, [&](std::string_view ch) {
        if (submitted || !self || !_focused) return;
        if ((ch[0] == '\n' || ch[0] == '\r') && lineType != LineType::MultiLineNewline) {
            submitted = true;
            Submit();
            return;
        }
        if (ch[0] == '\r') return;  // "\r\n" is one line break
        if (ch[0] == '\b') {
            Backspace();
            return;
        }
        if (characterLimit > 0 && CountChars(_text) >= static_cast<size_t>(characterLimit)) return;
        if (!Accepts(ch, _text)) return;
        _text.append(ch);
        UpdateLabel();
        onValueChanged.Invoke(_text);
    });
    return true;
}

bool InputField::Backspace() {
    if (!_focused) return false;
    if (_text.empty()) return true;
    size_t i = _text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(_text[i]) & 0xC0) == 0x80) --i;
    _text.erase(i);
    UpdateLabel();
    onValueChanged.Invoke(_text);
    return true;
}

bool InputField::Submit() {
    if (!_focused) return false;
    Handle<InputField> self(this);
    EndEdit();
    if (self) onSubmit.Invoke(_text);
    return true;
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnSelect() {}

void InputField::OnDeselect() {
    if (_focused) EndEdit();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (_focused) EndEdit();
}

}  // namespace lv
