#pragma once
// What was recognised is shown, never interpreted: control characters (line breaks, tabs,
// escapes) and broken UTF-8 become spaces, runs of spaces one; a longer phrase is cut to
// `maxChars` characters or fewer (at a word where it can be) followed by "…". The texts
// that show it also cut what does not fit their box.
#include <optional>
#include <string>
#include <string_view>

#include "platform/speech/RecognitionResult.h"

namespace lv {

inline constexpr size_t kSpokenTextMax = 200;

std::string SpokenText(std::string_view phrase, size_t maxChars = kSpokenTextMax);

// The log lines of a recognition as the book and the scroll write them, and its most likely
// phrase (as SpokenText shows it); none when nothing was detected.
std::optional<std::string> LogRecognised(const RecognitionResult& result);

}  // namespace lv
