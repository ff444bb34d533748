/*
 * Turns presses on labelled buttons into edits of one text field. A key, a suggestion or a
 * backspace first takes over the field's text, edits that copy, writes it back and re-reads what
 * the field accepted. The suggestions bar keeps its own copy of the word being typed, so an edit
 * has to update the bar as well, and Refresh comes last because it matches on that word. A field
 * becomes current through the selector that Start puts on it, or through SetInputField.
 */
#include "menus/UIGenericKeyboard.h"

#include <cctype>
#include <vector>

#include "menus/InputFieldSelector.h"
#include "menus/UISuggestionsBar.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace lv {

namespace {

Text* LabelOf(Object* key) { return key ? key->GetComponentInChildren<Text>(true) : nullptr; }

void OnClick(Button* button, std::function<void()> action) {
    if (!button) return;
    // Clearing first makes binding repeatable. BindKeys runs again on shift, on a layout switch
    // and on a new field; without this, one press would type its key several times.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}

bool IsWordEnd(char c) { return c == ' ' || c == '\n'; }

// The word the text ends with: after its last space (an address is one word).
std::string TrailingWord(const std::string& text) {
    // "go to par" gives "par"; a text that ends in a space, or an empty one, gives an empty word.
    size_t i = text.size();
    while (i > 0 && !IsWordEnd(text[i - 1])) --i;
    return text.substr(i);
}

// Drops the last UTF-8 character; returns it.
std::string PopCharacter(std::string& s) {
    size_t start = s.size();
    while (start > 0) {
        --start;
        // Bytes of the form 10xxxxxx continue a character, so the walk back stops at the first
        // byte that is not one. "é" is C3 A9: A9 is passed, C3 stops the loop and both bytes go.
        // An empty string comes back empty.
        if ((static_cast<unsigned char>(s[start]) & 0xC0) != 0x80) break;
    }
    std::string last = s.substr(start);
    s.erase(start);
    return last;
}

}  // namespace

void UIGenericKeyboard::Start() {
    _started = true;
    // The listeners below hold this handle and test it, so a click that arrives after the keyboard
    // is gone does nothing.
    const Handle<UIGenericKeyboard> self(this);
    // Every text field of the scene selects itself for this keyboard.
    std::vector<InputField*> fields;
    // The fields are listed first, so AddComponent below does not run while the scene's components
    // are being walked.
    for (InputField* f : FindAllComponents<InputField>()) fields.push_back(f);
    for (InputField* f : fields) {
        auto* selector = f->GetComponent<InputFieldSelector>();
        // A field that already has a selector keeps it and is only set up again.
        if (!selector) selector = f->GetObject()->AddComponent<InputFieldSelector>();
        selector->SetUp(f, [self](InputField* field) {
            if (self) self->OnInputClicked(field);
        });
    }
    isShiftOn = false;
    if (!suggestionBar) suggestionBar = GetComponent<UISuggestionsBar>();
    if (UISuggestionsBar* bar = suggestionBar.Get())
        bar->onSuggestionConfirm.AddListener([self](const std::string& word) {
            if (self) self->OnSuggestion(word);
        });
    OnClick(shiftButton.Get(), [self] { if (self) self->OnShift(); });
    OnClick(backSpace.Get(), [self] { if (self) self->Backspace(); });
    OnClick(enterKey.Get(), [self] { if (self) self->OnEnterKey(); });
    OnClick(hideKeyboard.Get(), [self] { if (self) self->ShowKeyboard(false); });
    OnClick(spaceButton.Get(), [self] { if (self) self->KeyPressed(" "); });
    OnClick(altSpaceButton.Get(), [self] { if (self) self->KeyPressed(" "); });
    OnClick(switchAltBtn.Get(), [self] { if (self) self->ToggleKeyboard(); });
    OnClick(switchStandardBtn.Get(), [self] { if (self) self->ToggleKeyboard(); });
    if (Object* o = standardkeyboard.Get()) o->SetActive(true);
    if (Object* o = alternateKeyboard.Get()) o->SetActive(false);
    BindKeys();
    Refresh();
}

void UIGenericKeyboard::BindGroup(Object* group) {
    if (!group) return;
    const Handle<UIGenericKeyboard> self(this);
    for (Object* key : group->Children()) {
        auto* button = key->GetComponent<Button>();
        if (!button) continue;
        const Handle<Text> label(LabelOf(key));
        // The label as it reads when pressed: a key types exactly what it shows.
        OnClick(button, [self, label] {
            if (self && label) self->KeyPressed(label->GetText());
        });
        button->SetEnabled(false);
        button->SetEnabled(true);
    }
}

void UIGenericKeyboard::BindKeys() {
    BindGroup(parentToCheckForButtons.Get());
    BindGroup(parentToCheckForAlternateButtons.Get());
    BindGroup(parentToCheckForNumberButtons.Get());
}

void UIGenericKeyboard::ShowKeyboard(bool show) {
    if (Object* o = keyboardObject.Get()) o->SetActive(show);
}

std::string UIGenericKeyboard::GetText() const {
    const InputField* f = currentField.Get();
    return f ? f->GetText() : std::string();
}

// Attaches a field without showing the keyboard or writing to the field. With null, keys still
// feed the bar's word but no text is written.
void UIGenericKeyboard::SetInputField(InputField* field) {
    currentField = field;
    currentTextWritten = field ? field->GetText() : std::string();
    RestartWord();
    BindKeys();
    Refresh();
}

void UIGenericKeyboard::OnInputClicked(InputField* field) {
    ShowKeyboard(true);
    currentField = field;
    currentTextWritten = field ? field->GetText() : std::string();
    // Written before RestartWord, so that the bar's word comes from the text the field accepted.
    WriteField();
    RestartWord();
    Refresh();
}

void UIGenericKeyboard::RestartWord() {
    UISuggestionsBar* bar = suggestionBar.Get();
    if (!bar) return;
    // The old word must go first, since AddChar appends. For "see you to" the bar then holds "to".
    bar->Substract();
    bar->AddChar(TrailingWord(currentTextWritten));
}

void UIGenericKeyboard::Refresh() {
    if (UISuggestionsBar* bar = suggestionBar.Get()) bar->SetSuggestionsGo(currentField.Get());
}

void UIGenericKeyboard::WriteField() {
    InputField* f = currentField.Get();
    if (!f) return;
    f->SetText(currentTextWritten);
    // The field may refuse characters (its content type, its limit): the keyboard's copy
    // follows what the field holds.
    currentTextWritten = f->GetText();
}

void UIGenericKeyboard::TakeFieldText() {
    // What another keyboard typed into the field meanwhile (the desktop's, in the window) is
    // kept: the keys go on from what the field holds.
    if (const InputField* f = currentField.Get()) currentTextWritten = f->GetText();
}

// The key may be several characters long and goes in at the end of the text. With "hel" typed, "p"
// makes both the bar's word and the field's text "help".
void UIGenericKeyboard::KeyPressed(const std::string& key) {
    if (key.empty()) return;
    if (UISuggestionsBar* bar = suggestionBar.Get()) bar->AddChar(key);
    TakeFieldText();
    if (currentField) {
        currentTextWritten += key;
        WriteField();
    }
    Refresh();
}

void UIGenericKeyboard::OnSuggestion(const std::string& word) {
    UISuggestionsBar* bar = suggestionBar.Get();
    if (!bar || word.empty()) return;
    // A leading '@' marks an e-mail ending rather than a word.
    const bool email = word.front() == '@';
    // Worked out before the bar changes, because it depends on what was typed so far. "hel" with
    // "hello" gives "lo"; "ann@a" with "@abc" gives "bc".
    const std::string rest = bar->Completion(word);
    TakeFieldText();
    if (currentField) {
        currentTextWritten += rest;
        // A finished word is followed by a space; an address goes on.
        if (!email) currentTextWritten += ' ';
        WriteField();
    }
    // The address is still being typed, so the bar keeps it whole; after an ordinary word the
    // added space has ended it and the bar starts empty.
    if (email) bar->AddChar(rest);
    else bar->Substract();
    Refresh();
}

void UIGenericKeyboard::Backspace() {
    TakeFieldText();
    if (!currentField || currentTextWritten.empty()) return;
    // When "one two " loses its space, the bar's word is read again from the text and becomes
    // "two"; within a word the bar just drops one character too.
    const std::string removed = PopCharacter(currentTextWritten);
    UISuggestionsBar* bar = suggestionBar.Get();
    // Back over a space, the word before it is being typed again.
    if (removed.size() == 1 && IsWordEnd(removed[0])) RestartWord();
    else if (bar) bar->RemoveChar();
    WriteField();
    Refresh();
}

// Reports the text read straight from the field; it neither changes the text nor hides the
// keyboard, and without a field nothing is raised.
void UIGenericKeyboard::OnEnterKey() {
    if (const InputField* f = currentField.Get()) OnEnterKeyPressed.Invoke(f->GetText());
}

void UIGenericKeyboard::OnShift() {
    isShiftOn = !isShiftOn;
    if (Button* shift = shiftButton.Get())
        if (Graphic* g = shift->targetGraphic.Get()) {
            // The key's own colour is kept at the first press only, before it is overwritten; on
            // later presses the graphic may already show SelectedColor.
            if (!_shiftColorKept) {
                _shiftColor = g->color;
                _shiftColorKept = true;
            }
            g->color = isShiftOn ? SelectedColor : _shiftColor;
        }
    // Only the letter group is re-labelled; the alternate and number keys keep their labels.
    if (Object* letters = parentToCheckForButtons.Get())
        for (Object* key : letters->Children())
            if (Text* label = LabelOf(key)) {
                std::string text = label->GetText();
                // Works byte by byte, and the cast to unsigned char is needed because toupper and
                // tolower are undefined for negative values. In the default "C" locale only ASCII
                // letters change.
                for (char& c : text)
                    c = static_cast<char>(isShiftOn ? std::toupper(static_cast<unsigned char>(c))
                                                    : std::tolower(static_cast<unsigned char>(c)));
                label->SetText(text);
            }
    BindKeys();
}

void UIGenericKeyboard::ToggleKeyboard() {
    Object* standard = standardkeyboard.Get();
    Object* alternate = alternateKeyboard.Get();
    // The standard layout alone decides, so when both exist they end up opposite to each other,
    // even if both were active before.
    const bool standardShown = standard && standard->ActiveSelf();
    if (standard) standard->SetActive(!standardShown);
    if (alternate) alternate->SetActive(standardShown);
    BindKeys();
}

}  // namespace lv
