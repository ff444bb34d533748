/*
 * Keeps the word being typed and offers the list words that begin with it in a row of buttons.
 * Awake fills the list and wires the slots; SetSuggestionsGo then rebuilds the matches and Show
 * writes them out. The methods that change the typed word do not touch the slots, so a caller
 * follows them with SetSuggestionsGo. The matches are views into PossibleWords, so that list must
 * not change while they are in use.
 */
#include "menus/UISuggestionsBar.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace lv {

namespace {

// The most suggestions kept (the slots show the first few).
constexpr size_t kMaxMatches = 16;

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// An empty prefix matches every word, and "HEL" matches "hello".
bool StartsWithAnyCase(std::string_view word, std::string_view prefix) {
    if (word.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(word[i]) != Lower(prefix[i])) return false;
    return true;
}

// Drops the last UTF-8 character.
void PopCharacter(std::string& s) {
    // Continuation bytes are removed until the character's first byte has gone too; an empty
    // string stays empty.
    while (!s.empty()) {
        const auto c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

}  // namespace

std::vector<std::string> UISuggestionsBar::LoadWordList(const std::string& name) {
    // A resource name, not a path.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.front() == '.') {
        // A name such as "../x" ends here, before a path is built from it.
        Log::Warning("word list {:?} is not a resource name", name);
        return {};
    }
    const auto path = Paths::MediaDir() / "keyboard" / (name + ".json");
    const auto text = ReadTextFile(path);
    if (!text) {
        Log::Warning("no word list at {}", path.string());
        return {};
    }
    // The last argument turns exceptions off: malformed text gives a discarded value, which is not
    // an object and so ends in the warning below.
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    // find is used on an object only; for anything else the is_object test below returns before
    // the iterator is looked at.
    const auto words = doc.is_object() ? doc.find("commonWords") : doc.end();
    if (!doc.is_object() || words == doc.end() || !words->is_array()) {
        Log::Warning("{} is not a word list (an object with a \"commonWords\" array)", path.string());
        return {};
    }
    std::vector<std::string> out;
    out.reserve(words->size());
    // Entries that are not strings, or are empty, are skipped. The order is kept because it
    // decides which words are offered first.
    for (const auto& w : *words)
        if (w.is_string() && !w.get_ref<const std::string&>().empty()) out.push_back(w.get<std::string>());
    return out;
}

void UISuggestionsBar::Awake() {
    // Keeps the resource from being appended a second time if this runs again.
    if (!_loaded) {
        _loaded = true;
        std::vector<std::string> common = LoadWordList(CommonWordsJsonInResources);
        // Appended, not put in front: the e-mail endings are found by their position at the head
        // of the list.
        PossibleWords.insert(PossibleWords.end(), std::make_move_iterator(common.begin()),
                             std::make_move_iterator(common.end()));
    }
    const Handle<UISuggestionsBar> self(this);
    for (const Handle<Button>& slot : SuggestionsGo) {
        Button* button = slot.Get();
        if (!button) continue;
        const Handle<Button> b = slot;
        button->onClick.AddListener([self, b] {
            if (!self || !b) return;
            const Text* label = b->GetObject()->GetComponentInChildren<Text>(true);
            // Read at the click, so the word confirmed is the one the slot shows then; a blank
            // slot confirms nothing.
            const std::string word = label ? label->GetText() : std::string();
            if (!word.empty()) self->onSuggestionConfirm.Invoke(word);
        });
    }
    Show();
}

bool UISuggestionsBar::IsEmail(const InputField* input) {
    return input && input->contentType == InputField::ContentType::EmailAddress;
}

std::string_view UISuggestionsBar::Prefix(bool email) const {
    const std::string_view typed = InputToMatch;
    if (!email) return typed;
    // An address: the ending from its '@' on, once there is one.
    const size_t at = typed.rfind('@');
    // "ann@ab" gives "@ab". "ann" gives an empty prefix, so all the endings are offered before the
    // '@' is typed. The view points into InputToMatch and holds only until that changes.
    return at == std::string_view::npos ? std::string_view{} : typed.substr(at);
}

void UISuggestionsBar::SetSuggestionsGo(const InputField* input) {
    matches.clear();
    // Nothing is suggested for a password.
    if (input && (input->contentType == InputField::ContentType::Password ||
                  input->contentType == InputField::ContentType::Pin)) {
        Show();
        return;
    }
    const bool email = IsEmail(input);
    // The smaller count keeps the loop inside a list that has fewer words than EmailWordCount.
    const size_t count = email ? std::min(EmailWordCount, PossibleWords.size()) : PossibleWords.size();
    const std::string_view prefix = Prefix(email);
    // Stops at kMaxMatches, so with a short prefix the words early in the list win.
    for (size_t i = 0; i < count && matches.size() < kMaxMatches; ++i) {
        const std::string& word = PossibleWords[i];
        // The word itself, once typed in full, is no suggestion.
        if (StartsWithAnyCase(word, prefix) && word.size() > prefix.size()) matches.emplace_back(word);
    }
    Show();
}

void UISuggestionsBar::Show() {
    for (size_t i = 0; i < SuggestionsGo.size(); ++i) {
        Button* button = SuggestionsGo[i].Get();
        if (!button) continue;
        // With three matches and five slots, slots 0 to 2 are shown and the other two are blanked
        // and hidden.
        const bool shown = i < matches.size();
        if (Text* label = button->GetObject()->GetComponentInChildren<Text>(true))
            label->SetText(shown ? std::string(matches[i]) : std::string());
        button->GetObject()->SetActive(shown);
    }
}

void UISuggestionsBar::AddChar(std::string_view c) {
    // Only a lone space ends the word; other text, of any length, is added to it.
    if (c == " ") {
        Substract();
        return;
    }
    InputToMatch += c;
}

void UISuggestionsBar::RemoveChar() { PopCharacter(InputToMatch); }

void UISuggestionsBar::Substract() { InputToMatch.clear(); }

// The word must not be empty, since its first character is read; OnSuggestion checks this
// beforehand.
std::string UISuggestionsBar::Completion(std::string_view word) const {
    // An e-mail ending completes what follows the '@'; a word, the letters typed of it.
    const std::string_view typed = word.front() == '@' ? Prefix(true) : std::string_view(InputToMatch);
    // Only the remainder is returned, so the typed letters keep their case: "HEL" with "hello"
    // gives "lo" and the text reads "HELlo". A word that does not begin with the typed text is
    // returned whole.
    if (StartsWithAnyCase(word, typed)) return std::string(word.substr(typed.size()));
    return std::string(word);
}

}  // namespace lv
