#pragma once
// The row of word suggestions above the on-screen keyboard. The words are those set in the
// layout followed by the "common_words" resource (most frequent first). The suggestions are
// the words that begin with the word being typed (InputToMatch, any case), in list order;
// an e-mail field offers the first five words of the list (the layout's e-mail endings)
// matched against what follows the last '@'. Picking a slot confirms its word.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "shell/OnCustomEvent.h"

namespace lv {

class Button;
class InputField;
class Text;

class UISuggestionsBar : public Component {
public:
    // Words that serve e-mail fields, at the head of PossibleWords.
    static constexpr size_t EmailWordCount = 5;

    OnCustomEvent<const std::string&> onSuggestionConfirm;
    std::vector<Handle<Button>> SuggestionsGo;
    std::vector<std::string> PossibleWords;
    std::string CommonWordsJsonInResources = "common_words";
    // The word being typed.
    std::string InputToMatch;
    // The current suggestions, best first (views into PossibleWords).
    std::vector<std::string_view> matches;

    // Refreshes the suggestions for `input` (its content type) and writes them into the slots;
    // slots without a suggestion are hidden.
    void SetSuggestionsGo(const InputField* input);
    // A typed character, or text that ends the word (a space or a confirmed suggestion).
    void AddChar(std::string_view c);
    // Backspace within the word.
    void RemoveChar();
    // A new word starts (another field, or the text was replaced).
    void Substract();
    // The text a confirmed suggestion adds after what is typed of the word.
    std::string Completion(std::string_view word) const;

    // Reads a word-list resource ({"description", "commonWords": [...]}) from the media
    // folder's "keyboard" folder; empty (and a logged warning) when it cannot.
    static std::vector<std::string> LoadWordList(const std::string& name);

protected:
    void Awake() override;

private:
    // Whether the words of `input` are e-mail addresses.
    static bool IsEmail(const InputField* input);
    std::string_view Prefix(bool email) const;
    void Show();
    bool _loaded = false;
};

}  // namespace lv
