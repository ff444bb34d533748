#pragma once
// The grammar of what the experiences ask users to say, read from the phrase list
// (assets/speech/<language>/phrases.txt): lists of words and phrases, and sentence
// patterns over them. It becomes a JSGF grammar for the decoder's domain search.
//
//   [release]            a list: one entry per line
//   anger
//   fear of failure
//   [patterns]           sentences; {release} stands for any entry of that list
//   3 | I'm now ready to release {release}    (a weight, default 1)
//   # comments
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lv {

class DomainGrammar {
public:
    struct Pattern {
        double weight = 1;
        std::vector<std::string> tokens;  // words, and list names as "{name}"
    };

    // Parses the phrase list. Nothing, and `error` set (with the line), when it is not one.
    static std::optional<DomainGrammar> Parse(const std::string& text, std::string* error);
    static std::optional<DomainGrammar> Read(const std::filesystem::path& path, std::string* error);

    // The JSGF text (words lower case, as the dictionary spells them).
    std::string Jsgf() const;
    // Every word the grammar can produce, each once, sorted.
    std::vector<std::string> Words() const;
    const std::vector<Pattern>& Patterns() const { return _patterns; }

private:
    std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> _lists;  // name → entries (words)
    std::vector<Pattern> _patterns;
};

}  // namespace lv
