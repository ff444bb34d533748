#pragma once
// What a recogniser reports for one utterance: results, each with alternatives ranked
// best first. A recogniser that heard an utterance but understood nothing reports it with
// no results; a result whose alternatives are all empty is not made.
#include <string>
#include <vector>

namespace lv {

struct SpeechAlternative {
    std::string transcript;
    float confidence = 0;  // 0 to 1
};

struct SpeechResult {
    std::vector<SpeechAlternative> alternatives;  // the most likely first
};

struct RecognitionResult {
    std::vector<SpeechResult> results;
};

}  // namespace lv
