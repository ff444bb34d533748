/*
 * Turns a phrase list into a JSGF grammar for the speech decoder. Parse reads the text line by
 * line into named lists and weighted patterns, and stops at the first error; Read does the same
 * for a file and puts its path before the error. Words are lower-cased and checked on the way in,
 * so Jsgf and Words write out what is stored without checking or escaping it again. Only a grammar
 * with at least one pattern and no empty list is returned.
 */
#include "platform/speech/DomainGrammar.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace lv {

namespace {
// The casts to unsigned char matter here and below: the <cctype> functions are undefined for
// negative char values, which bytes outside ASCII can be. Trimming also drops the '\r' of a file
// with Windows line ends.
std::string Trim(std::string s) {
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), space));
    s.erase(std::find_if_not(s.rbegin(), s.rend(), space).base(), s.end());
    return s;
}

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Digits, spaces and hyphens are refused, because the name is written as it stands into a JSGF
// rule name, <name>.
bool IsListName(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)) || c == '_'; });
}

// A word the grammar may hold: letters, apostrophes and hyphens only, so nothing in the
// list can change the grammar's syntax.
bool IsWord(const std::string& w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '\'' || c == '-';
    });
}

std::vector<std::string> Split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}
}  // namespace

std::optional<DomainGrammar> DomainGrammar::Read(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read " + path.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto g = Parse(text.str(), error);
    // Parse's message starts with the line number, so the two join as "phrases.txt:12: why". The
    // checks made after the last line have no number to give.
    if (!g && error) *error = path.string() + ":" + *error;
    return g;
}

std::optional<DomainGrammar> DomainGrammar::Parse(const std::string& text, std::string* error) {
    DomainGrammar g;
    std::istringstream in(text);
    std::string raw, current;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++number;
        // A '#' starts a comment anywhere in a line, not just at its start. Without one, find
        // gives npos and substr keeps the whole line.
        std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']') {
            current = Lower(Trim(line.substr(1, line.size() - 2)));
            if (!IsListName(current)) return fail("'" + line + "' is no list name (lower-case letters and _)");
            // "patterns" is kept out of the lists, so {patterns} in a sentence is an unknown list.
            // A header seen before adds no second list: its entries go on after the earlier ones.
            if (current != "patterns" &&
                std::none_of(g._lists.begin(), g._lists.end(), [&](const auto& l) { return l.first == current; }))
                g._lists.push_back({current, {}});
            continue;
        }
        if (current.empty()) return fail("an entry before the first [list]");
        if (current == "patterns") {
            Pattern p;
            if (const auto bar = line.find('|'); bar != std::string::npos) {
                try {
                    size_t used = 0;
                    const std::string w = Trim(line.substr(0, bar));
                    p.weight = std::stod(w, &used);
                    // stod stops quietly at the first character it can't use, so "3x" would pass
                    // as 3 without the length check. Written as !(weight > 0), the test refuses
                    // NaN along with zero and negatives.
                    if (used != w.size() || !(p.weight > 0)) throw std::invalid_argument(w);
                } catch (const std::exception&) {
                    return fail("the weight before '|' must be a positive number");
                }
                line = Trim(line.substr(bar + 1));
            }
            for (const auto& t : Split(Lower(line))) {
                // "{release}" names a list whose header must stand above this line. "{}" is too
                // short to be a reference and falls through to IsWord, which refuses its braces.
                if (t.size() > 2 && t.front() == '{' && t.back() == '}') {
                    const std::string name = t.substr(1, t.size() - 2);
                    if (std::none_of(g._lists.begin(), g._lists.end(), [&](const auto& l) { return l.first == name; }))
                        return fail("no list [" + name + "] before this pattern");
                } else if (!IsWord(t)) {
                    return fail("'" + t + "' is not a word");
                }
                p.tokens.push_back(t);
            }
            if (p.tokens.empty()) return fail("an empty pattern");
            g._patterns.push_back(std::move(p));
            continue;
        }
        auto words = Split(Lower(line));
        for (const auto& w : words)
            if (!IsWord(w)) return fail("'" + w + "' is not a word");
        // Always found: current is neither empty nor "patterns" here, and its header added the
        // list.
        auto it = std::find_if(g._lists.begin(), g._lists.end(), [&](const auto& l) { return l.first == current; });
        it->second.push_back(std::move(words));
    }
    if (g._patterns.empty()) {
        if (error) *error = "no [patterns]";
        return std::nullopt;
    }
    // Checked only at the end, since a list may be opened again and filled below the patterns that
    // use it.
    for (const auto& [name, entries] : g._lists)
        if (entries.empty()) {
            if (error) *error = "the list [" + name + "] is empty";
            return std::nullopt;
        }
    return g;
}

std::string DomainGrammar::Jsgf() const {
    std::string out = "#JSGF V1.0;\ngrammar domain;\n";
    auto phrase = [](const std::vector<std::string>& words) {
        std::string s;
        for (const auto& w : words) s += (s.empty() ? "" : " ") + w;
        return s;
    };
    for (const auto& [name, entries] : _lists) {
        out += "<" + name + "> = ";
        for (size_t i = 0; i < entries.size(); ++i) out += (i ? " | " : "") + phrase(entries[i]);
        out += ";\n";
    }
    out += "public <phrase> = ";
    for (size_t i = 0; i < _patterns.size(); ++i) {
        std::ostringstream weight;
        weight << _patterns[i].weight;
        out += (i ? "\n    | /" : "/") + weight.str() + "/ ";
        std::string body;
        for (const auto& t : _patterns[i].tokens)
            body += (body.empty() ? "" : " ") + (t.front() == '{' ? "<" + t.substr(1, t.size() - 2) + ">" : t);
        out += body;
    }
    out += ";\n";
    return out;
}

std::vector<std::string> DomainGrammar::Words() const {
    std::set<std::string> words;
    for (const auto& [name, entries] : _lists)
        for (const auto& e : entries) words.insert(e.begin(), e.end());
    for (const auto& p : _patterns)
        for (const auto& t : p.tokens)
            if (t.front() != '{') words.insert(t);
    return {words.begin(), words.end()};
}

}  // namespace lv
