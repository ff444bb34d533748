/*
 * Edits a UTF-8 string and mirrors it in a Text component with a blinking caret image. Key events
 * and typed text end in Insert, Backspace or Delete, which change the string and the caret and
 * then go through Changed to redraw and notify. ActivateInputField starts an edit and EndEdit
 * closes it; typing and keys have no effect outside one. The caret is stored as a byte offset,
 * while public positions count characters. UpdateLabel picks the visible part of a long line, and
 * PlaceCaret and CharacterAt rely on the offset it leaves in _firstShown.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"

namespace lv {

namespace {
// One handler shared by all fields, empty until set; being a local static, it is built on first
// use.
std::function<void(InputField*)>& KeyboardHandler() {
    static std::function<void(InputField*)> h;
    return h;
}

// The lead byte tells the length: 0xC3 starts 2 bytes, 0xE2 starts 3. A stray continuation byte
// counts as 1, so loops built on this still advance.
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

// The pieces are views into `s`, which must outlive them unchanged.
std::vector<std::string_view> Chars(std::string_view s) {
    std::vector<std::string_view> out;
    ForEachChar(s, [&](std::string_view ch) { out.push_back(ch); });
    return out;
}

size_t CountChars(std::string_view s) {
    size_t n = 0;
    ForEachChar(s, [&](std::string_view) { ++n; });
    return n;
}

// Byte offset of the character boundary `chars` characters in.
size_t ByteOf(std::string_view s, size_t chars) {
    size_t i = 0;
    // A count past the end gives s.size(). In "aéb" two characters are 1 + 2 = 3 bytes.
    for (; i < s.size() && chars > 0; --chars) i += std::min(CharLen(static_cast<unsigned char>(s[i])), s.size() - i);
    return i;
}

std::string Join(const std::vector<std::string_view>& chars, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to && i < chars.size(); ++i) out.append(chars[i]);
    return out;
}

float WidthOf(const Text& t, const std::string& s) { return Text::Measure(s, t.FontSize(), t.GetFontStyle()).x; }
float LineHeightOf(const Text& t) { return Text::Measure("Ag", t.FontSize(), t.GetFontStyle()).y * t.lineSpacing; }

// Where a line of `width` starts in a rectangle of `box` width under the text's alignment.
float AlignedStart(const Text& t, float box, float width) {
    // The alignment values run in rows of three: the remainder picks left, centre or right, and
    // PlaceCaret uses the quotient for the vertical part.
    switch (static_cast<int>(t.alignment) % 3) {
        case 1: return (box - width) / 2;
        case 2: return box - width;
        default: return 0;
    }
}

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks depth first in child order, which becomes the Tab order. An inactive object hides its
// whole subtree; a read-only or non-interactable field is skipped, but its children are still
// searched.
void CollectFields(Object* o, std::vector<InputField*>& out) {
    if (!o->ActiveInHierarchy()) return;
    if (auto* f = o->GetComponent<InputField>(); f && f->IsInteractable() && !f->readOnly) out.push_back(f);
    for (Object* ch : o->Children()) CollectFields(ch, out);
}
}  // namespace

void InputField::SetKeyboardRequestHandler(std::function<void(InputField*)> handler) {
    KeyboardHandler() = std::move(handler);
}

// Judges one character against the text it would join: `text` does not contain it yet and `at` is
// the byte offset where it would go.
bool InputField::Accepts(std::string_view ch, const std::string& text, size_t at) const {
    const bool multi = ch.size() > 1;  // a non-ASCII character
    const char c = ch[0];
    if (c == '\n' || c == '\r') return lineType == LineType::MultiLineNewline;
    if (!multi && static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
    // A minus may go in front of "5" but not in front of "-5".
    const bool minusAllowed = at == 0 && (text.empty() || text[0] != '-');
    switch (contentType) {
        case ContentType::IntegerNumber:
            return !multi && (IsDigit(c) || (c == '-' && minusAllowed));
        case ContentType::DecimalNumber:
            // Point and comma share one slot: "1,5" takes neither again.
            return !multi && (IsDigit(c) || (c == '-' && minusAllowed) ||
                              ((c == '.' || c == ',') && text.find_first_of(".,") == std::string::npos));
        case ContentType::Pin:
            return !multi && IsDigit(c);
        case ContentType::Alphanumeric:
            return !multi && (IsAsciiAlpha(c) || IsDigit(c));
        case ContentType::Name:
            return multi || IsAsciiAlpha(c) || c == ' ' || c == '\'' || c == '-';
        case ContentType::EmailAddress: {
            if (multi) return false;
            if (c == '@') return text.find('@') == std::string::npos;
            static constexpr std::string_view kSpecial = "!#$%&'*+-/=?^_`{|}~.";
            return IsAsciiAlpha(c) || IsDigit(c) || kSpecial.find(c) != std::string_view::npos;
        }
        default:
            return true;
    }
}

// Filters the new text character by character against what was kept so far, so "1.2.3" in a
// decimal field becomes "1.23". The caret goes to the end, and listeners hear of it only if the
// stored text really differs.
void InputField::Assign(std::string_view text, bool notify) {
    std::string out;
    size_t count = 0;
    ForEachChar(text, [&](std::string_view ch) {
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) return;
        // Multi-line standard fields keep line breaks that were set by program.
        const bool newline = ch[0] == '\n' && lineType != LineType::SingleLine;
        if (!newline && !Accepts(ch, out, out.size())) return;
        out.append(ch);
        ++count;
    });
    const bool same = out == _text;
    _text = std::move(out);
    _caretByte = _text.size();
    UpdateLabel();
    if (!same && notify) onValueChanged.Invoke(_text);
}

std::string InputField::DisplayText() const {
    // One star per character, not per byte, keeps caret positions the same in the text and its
    // display.
    if (contentType == ContentType::Password || contentType == ContentType::Pin) return std::string(CountChars(_text), '*');
    return _text;
}

size_t InputField::CaretPosition() const { return CountChars(std::string_view(_text).substr(0, _caretByte)); }

void InputField::SetCaretPosition(size_t characters) {
    // A position past the end lands on the end, so the Right key can simply ask for one more.
    _caretByte = ByteOf(_text, characters);
    RestartBlink();
    UpdateLabel();
}

bool InputField::CaretShown() const {
    if (!_focused || !_caret) return false;
    const double t = std::fmod(Time::Now() - _blinkStart, static_cast<double>(caretBlinkPeriod));
    // Visible in the first half of each period: with a period of 1 second it shows at 0.4 and
    // hides at 0.7. A period of zero or less keeps it steady, and testing that first keeps the
    // unusable remainder out of the result.
    return caretBlinkPeriod <= 0 || t < caretBlinkPeriod / 2;
}

void InputField::RestartBlink() { _blinkStart = Time::Now(); }

void InputField::UpdateLabel() {
    if (Graphic* p = placeholder.Get()) p->SetEnabled(_text.empty());
    Text* t = textComponent.Get();
    if (!t) return;
    const std::string display = DisplayText();
    const auto chars = Chars(display);
    const size_t n = chars.size();
    const size_t caret = std::min(CaretPosition(), n);
    const float box = t->GetRectTransform()->Size().x;
    // Single line: the part that fits, with the cursor in it while editing.
    if (lineType != LineType::SingleLine || t->wrap || box <= 0) {
        // The whole text is shown, so an offset left from scrolling must go, or caret and clicks
        // would be off by it.
        _firstShown = 0;
        _shownCount = n;
        t->SetText(display);
        PlaceCaret();
        return;
    }
    auto fits = [&](size_t from, size_t to) { return WidthOf(*t, Join(chars, from, to)) <= box; };
    // Starts from the previous window so the text does not jump, then moves right just until the
    // caret fits. With room for 5 equal characters, 10 in the text, the caret at 8 and the window
    // at 0, it ends up showing characters 3 to 8. Without focus the start of the text shows.
    size_t first = _focused ? std::min(_firstShown, caret) : 0;
    while (first < caret && !fits(first, caret)) ++first;
    while (first > 0 && fits(first - 1, n)) --first;  // room again after a deletion
    // Trims the right side, but while editing not past the caret.
    size_t end = n;
    while (end > std::max(first, _focused ? caret : first) && !fits(first, end)) --end;
    _firstShown = first;
    _shownCount = end - first;
    t->SetText(Join(chars, first, end));
    PlaceCaret();
}

void InputField::PlaceCaret() {
    Text* t = textComponent.Get();
    // The caret object is kept for the next edit and merely switched off.
    if (!_focused || !t) {
        if (Object* c = _caret.Get()) c->SetActive(false);
        return;
    }
    if (!_caret) {
        Object* c = Ui::Create("Caret", t->GetObject());
        auto* image = c->AddComponent<Image>();
        // The caret must not catch clicks meant for the field.
        image->raycastTarget = false;
        _caret = c;
        _caretImage = image;
    }
    Object* c = _caret.Get();
    c->SetActive(true);
    const Rect box = t->GetRectTransform()->GetRect();
    const std::string& shown = t->GetText();
    const size_t caret = CaretPosition();
    // The caret counts characters of the whole text, so the scrolled-off ones are taken away
    // first: caret 8 with 3 hidden is character 5 of the label. Bytes are then counted in the
    // label, since stars and text differ in length. The inner min prevents an unsigned wrap.
    const size_t cut = ByteOf(shown, caret - std::min(caret, _firstShown));
    // The cursor's line: from the line break before it to the next one.
    size_t lineStart = 0;
    // At 0 there is no break before the cursor and cut - 1 would wrap. Searching from cut - 1
    // finds a break directly before it: in "ab\n" with the cursor at 3 the line starts at 3.
    if (cut > 0)
        if (const size_t nl = shown.rfind('\n', cut - 1); nl != std::string::npos) lineStart = nl + 1;
    // With no further break, find returns npos and the min turns it into the end of the text.
    const size_t lineEnd = std::min(shown.find('\n', cut), shown.size());
    const auto lines = static_cast<size_t>(std::count(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(cut), '\n'));
    const std::string lineBefore = shown.substr(lineStart, cut - lineStart);
    const std::string wholeLine = shown.substr(lineStart, lineEnd - lineStart);
    const float lineHeight = LineHeightOf(*t);
    // Alignment depends on the width of the whole line, the caret's distance from there on the
    // part before it.
    const float x = AlignedStart(*t, box.width, WidthOf(*t, wholeLine)) + WidthOf(*t, lineBefore);
    const size_t allLines = static_cast<size_t>(std::count(shown.begin(), shown.end(), '\n')) + 1;
    const float textHeight = lineHeight * static_cast<float>(allLines);
    // Heights count up from the bottom edge, matching the anchors set below. In a box of 100 with
    // 40 of text the first line's top is at 100, 70 or 40 for upper, middle or lower alignment.
    float top = box.height;  // upper alignment
    switch (static_cast<int>(t->alignment) / 3) {
        case 1: top = (box.height + textHeight) / 2; break;
        case 2: top = textHeight; break;
        default: break;
    }
    // The middle of the cursor's line: top 70, line height 20 and one line above give 70 - 30 =
    // 40.
    const float y = top - lineHeight * (static_cast<float>(lines) + 0.5f);
    auto* rt = c->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({std::max(3.f, t->FontSize() * 0.1f), lineHeight * 0.9f});
    // Clamped so that trailing text wider than the box cannot push the caret outside.
    rt->SetAnchoredPosition({std::clamp(x, 0.f, box.width), y});
    if (Image* image = _caretImage.Get()) {
        image->color = t->color;
        image->SetEnabled(CaretShown());
    }
}

void InputField::LateUpdate() {
    if (!_focused) return;
    // Drives the blinking, touching the image only when its state has to change.
    if (Image* image = _caretImage.Get(); image && image->Enabled() != CaretShown()) image->SetEnabled(CaretShown());
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || readOnly) return;
    // A call on a field already being edited restores the selection if it was lost and does
    // nothing more, so the keyboard is not requested twice.
    if (EventSystem::Selected() != GetObject()) EventSystem::SetSelected(GetObject());
    if (_focused) return;
    _focused = true;
    _keyboardRequested = false;
    RestartBlink();
    UpdateLabel();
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
    // Cleared before the selection changes, so an OnDeselect caused by that finds no edit and does
    // not end it twice. The listeners come last because they may destroy the field.
    _focused = false;
    _keyboardRequested = false;
    if (EventSystem::Selected() == GetObject()) EventSystem::SetSelected(nullptr);
    UpdateLabel();
    onEndEdit.Invoke(_text);
}

void InputField::Changed() {
    RestartBlink();
    UpdateLabel();
    onValueChanged.Invoke(_text);
}

void InputField::Insert(std::string_view ch) {
    // The limit counts characters, not bytes. A refused character changes nothing and notifies
    // nobody.
    if (characterLimit > 0 && CountChars(_text) >= static_cast<size_t>(characterLimit)) return;
    if (!Accepts(ch, _text, _caretByte)) return;
    _text.insert(_caretByte, ch);
    _caretByte += ch.size();
    Changed();
}

bool InputField::TypeText(std::string_view utf8) {
    if (!_focused) return false;
    // A listener may end the edit or destroy the field halfway through.
    Handle<InputField> self(this);
    bool submitted = false;
    ForEachChar(utf8, [&](std::string_view ch) {
        // Checked before each character; `self` comes before _focused, which must not be read once
        // the field is gone.
        if (submitted || !self || !_focused) return;
        // Outside MultiLineNewline a line break submits and the rest is dropped: "abc\ndef"
        // submits "abc".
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
        Insert(ch);
    });
    return true;
}

bool InputField::Backspace() {
    if (!_focused) return false;
    // True means the field was being edited, even if there was nothing to erase; Delete answers
    // the same way.
    if (_caretByte == 0) return true;
    // Steps back over continuation bytes (binary 10xxxxxx) to the lead byte, so both bytes of "é"
    // go together.
    size_t i = _caretByte - 1;
    while (i > 0 && (static_cast<unsigned char>(_text[i]) & 0xC0) == 0x80) --i;
    _text.erase(i, _caretByte - i);
    _caretByte = i;
    Changed();
    return true;
}

bool InputField::Delete() {
    if (!_focused) return false;
    if (_caretByte >= _text.size()) return true;
    const size_t n = std::min(CharLen(static_cast<unsigned char>(_text[_caretByte])), _text.size() - _caretByte);
    // The caret stays put, as the text behind it moves up.
    _text.erase(_caretByte, n);
    Changed();
    return true;
}

bool InputField::Submit() {
    if (!_focused) return false;
    Handle<InputField> self(this);
    // The edit is over before onSubmit runs, so a listener there may activate the field again. An
    // onEndEdit listener may have destroyed the field, hence the check that follows.
    EndEdit();
    if (self) onSubmit.Invoke(_text);
    return true;
}

void InputField::OnKeyboard(const KeyboardEvent& e) {
    if (!_focused) return;
    // Text wins: an event that carries text has its key ignored.
    if (!e.text.empty()) {
        TypeText(e.text);
        return;
    }
    const size_t caret = CaretPosition();
    switch (e.key) {
        case EditKey::Backspace: Backspace(); break;
        case EditKey::Delete: Delete(); break;
        case EditKey::Left:
            if (caret > 0) SetCaretPosition(caret - 1);
            break;
        case EditKey::Right: SetCaretPosition(caret + 1); break;
        case EditKey::Home: SetCaretPosition(0); break;
        case EditKey::End: SetCaretPosition(CountChars(_text)); break;
        case EditKey::Enter:
            if (lineType == LineType::MultiLineNewline) Insert("\n");
            else Submit();
            break;
        case EditKey::Tab: FocusNeighbour(e.shift); break;
        case EditKey::None: break;
    }
}

void InputField::FocusNeighbour(bool backwards) {
    RectTransform* rt = RectTransform::Of(GetObject());
    Canvas* root = rt ? rt->RootCanvas() : nullptr;
    if (!root) return;
    std::vector<InputField*> fields;
    CollectFields(root->GetObject(), fields);
    const auto it = std::find(fields.begin(), fields.end(), this);
    // A lone field keeps its focus and its edit.
    if (fields.size() < 2 || it == fields.end()) return;
    const size_t i = static_cast<size_t>(it - fields.begin());
    // Wraps at both ends. Going back adds size - 1 instead of subtracting 1, which would wrap the
    // unsigned index: from field 0 of 3, (0 + 2) % 3 = 2.
    InputField* next = fields[(i + (backwards ? fields.size() - 1 : 1)) % fields.size()];
    // Ending this edit runs listeners that may destroy the next field.
    Handle<InputField> target(next);
    EndEdit();
    if (InputField* f = target.Get()) {
        f->ActivateInputField();
        f->SetCaretPosition(CountChars(f->_text));
    }
}

size_t InputField::CharacterAt(Vec2 local) const {
    const Text* t = textComponent.Get();
    if (!t) return CountChars(_text);
    const Rect box = t->GetRectTransform()->GetRect();
    const auto chars = Chars(t->GetText());
    if (t->GetText().find('\n') != std::string::npos) return CountChars(_text);  // one line only
    const float start = AlignedStart(*t, box.width, WidthOf(*t, t->GetText()));
    // Distance from where the drawn line begins, not from the rectangle's origin.
    const float x = local.x - box.x - start;
    size_t best = 0;
    float bestDistance = std::fabs(x);
    // Finds the character boundary nearest to the click by measuring growing prefixes. With
    // boundaries at 0, 10, 20 and 30, a click at 17 gives 2; a tie goes to the earlier one.
    for (size_t i = 1; i <= chars.size(); ++i) {
        const float d = std::fabs(x - WidthOf(*t, Join(chars, 0, i)));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    // Adds the characters scrolled off on the left to get a position in the whole text.
    return std::min(_firstShown + best, CountChars(_text));
}

void InputField::OnPointerClick(PointerEventData& e) {
    ActivateInputField();
    // Activation is refused for read-only or non-interactable fields. In a field already being
    // edited, the click just moves the caret.
    if (!_focused) return;
    Vec2 local;
    if (Text* t = textComponent.Get(); t && Ui::PointerToLocal(e, t->GetRectTransform(), local))
        SetCaretPosition(CharacterAt(local));
}

void InputField::OnSelect() {}

void InputField::OnDeselect() {
    // EndEdit clears the selection itself, so this may run when the edit is already over.
    if (_focused) EndEdit();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Disabling the field closes a running edit, so onEndEdit still fires with the text typed so
    // far.
    if (_focused) EndEdit();
}

}  // namespace lv
