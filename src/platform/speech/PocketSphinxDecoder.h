#pragma once
// Decodes utterances of 16 kHz 16-bit speech with PocketSphinx. The domain grammar (what
// the experiences ask users to say) is searched first; speech it cannot explain is
// decoded with the general US-English language model. Each utterance is decoded whole,
// once it has ended: the cepstral mean is then the utterance's own, which the model
// needs (a running estimate garbles the first words of every short answer), and the
// grammar search takes a few hundredths of the utterance's length. Not thread-safe: one
// thread uses one decoder.
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/speech/RecognitionResult.h"
#include "platform/speech/SpeechModel.h"

struct ps_decoder_s;
struct cmd_ln_s;

namespace lv {

class PocketSphinxDecoder {
public:
    struct Options {
        bool useDomain = true;  // false: the general model alone
        int maxAlternatives = 5;
        // Decoder arguments over ours ("-beam", "1e-60"): for trying settings out.
        std::vector<std::pair<std::string, std::string>> arguments;
        // HMMs the grammar's search evaluates a frame at most (the default allows 30,000, of
        // which a long answer keeps thousands alive): a third less decoding with the same
        // word error rate on the recognition benchmark. The general model's open vocabulary
        // keeps the default, which it needs.
        long domainMaxHmms = 1000;
    };

    // Loads the model (about half a second). Null, and `error` set, when it cannot.
    static std::unique_ptr<PocketSphinxDecoder> Open(const SpeechModel& model, const Options& options, std::string* error);
    ~PocketSphinxDecoder();
    PocketSphinxDecoder(const PocketSphinxDecoder&) = delete;
    PocketSphinxDecoder& operator=(const PocketSphinxDecoder&) = delete;

    // The alternatives for one utterance, best first (none when nothing was understood).
    SpeechResult Decode(std::span<const int16_t> utterance);
    bool HasDomain() const { return _hasDomain; }

    // Words as the recogniser writes them for people ("i'm" → "I'm").
    static std::string Readable(std::string_view hypothesis);

private:
    PocketSphinxDecoder() = default;
    SpeechResult Search(const char* search, std::span<const int16_t> utterance);

    ps_decoder_s* _ps = nullptr;
    cmd_ln_s* _config = nullptr;
    Options _options;
    bool _hasDomain = false;
    long _generalMaxHmms = 0;
};

}  // namespace lv
