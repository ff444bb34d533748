/*
 * Turns recognised speech into text fit for display. SpokenText goes through the phrase one UTF-8
 * sequence at a time, counting characters rather than bytes, and remembers the last space in case
 * it has to cut. LogRecognised passes the alternatives through it, logs them and returns the
 * first.
 */
#include "experiences/SpokenText.h"

#include "platform/engine/Log.h"

namespace lv {

namespace {
// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    // Lead bytes from 0xF8 up fall through to here and give 1, which SpokenText then treats as
    // invalid.
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

std::string SpokenText(std::string_view phrase, size_t maxChars) {
    std::string out;
    size_t chars = 0, lastSpace = std::string::npos, charsAtSpace = 0;
    bool cut = false;
    for (size_t i = 0; i < phrase.size();) {
        const auto c = static_cast<unsigned char>(phrase[i]);
        size_t n = SequenceLength(c);
        // Keeps the step inside the phrase when its last sequence is broken off. A lead byte left
        // alone gets length 1 and so becomes a space.
        if (i + n > phrase.size()) n = phrase.size() - i;
        const bool control = c < 0x20 || c == 0x7F ||
                             // C1 controls (U+0080 to U+009F), written C2 80 to C2 9F
                             (c == 0xC2 && n == 2 && static_cast<unsigned char>(phrase[i + 1]) < 0xA0);
        const bool invalid = n == 1 && c >= 0x80;
        if (control || c == ' ' || invalid) {
            // A space is added only after a visible character, which drops leading ones and folds
            // runs into one.
            if (!out.empty() && out.back() != ' ') {
                if (chars + 1 > maxChars) { cut = true; break; }
                lastSpace = out.size();
                charsAtSpace = chars;
                out += ' ';
                ++chars;
            }
            i += n;
            continue;
        }
        if (chars + 1 > maxChars) { cut = true; break; }
        out.append(phrase.substr(i, n));
        ++chars;
        i += n;
    }
    // With maxChars 8, "hello big world" stops at the "g" after "hello bi"; the last space is at
    // byte 5, so "hello…" is returned. A single long word has no space to go back to and is cut
    // inside.
    if (cut) {
        // Back to the last whole word when there is one, and room for the ellipsis.
        if (lastSpace != std::string::npos && charsAtSpace > 0) out.resize(lastSpace);
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += "\u2026";
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::optional<std::string> LogRecognised(const RecognitionResult& result) {
    // Only the first result decides: if it has no alternatives, nothing counts as detected,
    // whatever follows.
    if (result.results.empty() || result.results.front().alternatives.empty()) {
        Log::Info("Speech Recognition succeeded! Nothing detected.");
        return std::nullopt;
    }
    const std::string first = SpokenText(result.results.front().alternatives.front().transcript);
    Log::Info("Speech Recognition succeeded! Detected Most useful: {}", first);
    std::string others = "\nDetected alternative: ";
    bool skippedFirst = false;
    for (const auto& r : result.results)
        for (const auto& a : r.alternatives) {
            // The first alternative met here is the one already logged, as the front result is
            // known to have one.
            if (!skippedFirst) {
                skippedFirst = true;
                continue;
            }
            others += SpokenText(a.transcript) + ", ";
        }
    Log::Info("{}", others);
    return first;
}

}  // namespace lv
