#include "platform/speech/PocketSphinxDecoder.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/ngram_model.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include <sphinxbase/ckd_alloc.h>

#include "platform/engine/Log.h"
#include "platform/speech/DomainGrammar.h"

namespace lv {

namespace {
// PocketSphinx talks a lot while it loads; only its errors reach the log (as warnings:
// what fails for good is reported by the calls that return it).
void SphinxLog(void*, err_lvl_t level, const char* format, ...) {
    if (level < ERR_ERROR) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) Log::Warning("speech: pocketsphinx: {}", line);
}

void QuietSphinx() {
    static std::once_flag once;
    std::call_once(once, [] { err_set_callback(SphinxLog, nullptr); });
}

// Our settings: the decoder works on utterances our voice detection cut, so its own
// silence removal and noise subtraction stay off (noise subtraction damages clean speech);
// one fast pass plus a lattice for the alternatives keeps the answer quick when speech
// ends; silence between words is likelier than the model's default has it; a narrower
// word-exit beam than the default (7e-29) decodes the phrases in two thirds of the time
// with the same word error rate on the recognition benchmark.
const std::pair<const char*, const char*> kArguments[] = {
    {"-wbeam", "1e-24"},
    {"-remove_noise", "no"},
    {"-remove_silence", "no"},
    {"-fwdflat", "no"},
    {"-bestpath", "yes"},
    {"-silprob", "0.1"},
};
constexpr const char* kDomain = "domain";
constexpr const char* kGeneral = "general";

constexpr float kPosteriorScale = 20;  // acoustic scale of the lattice's posteriors
}  // namespace

std::unique_ptr<PocketSphinxDecoder> PocketSphinxDecoder::Open(const SpeechModel& model, const Options& options,
                                                               std::string* error) {
    QuietSphinx();
    std::vector<std::string> args = {"lumivale", "-hmm", model.acousticModel.string(), "-dict", model.dictionary.string(),
                                     "-logfn", "/dev/null"};
    for (const auto& [name, value] : kArguments) args.insert(args.end(), {name, value});
    for (const auto& [name, value] : options.arguments) args.insert(args.end(), {name, value});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    cmd_ln_t* config = cmd_ln_parse_r(nullptr, ps_args(), static_cast<int32>(argv.size()), argv.data(), FALSE);
    if (!config) {
        if (error) *error = "the speech decoder rejected its settings";
        return nullptr;
    }
    std::unique_ptr<PocketSphinxDecoder> d(new PocketSphinxDecoder);
    d->_config = config;
    d->_options = options;
    d->_generalMaxHmms = cmd_ln_int32_r(config, "-maxhmmpf");
    d->_ps = ps_init(config);
    if (!d->_ps) {
        if (error) *error = "the speech model at " + model.acousticModel.string() + " cannot be loaded";
        return nullptr;
    }
    if (ps_set_lm_file(d->_ps, kGeneral, model.generalLm.string().c_str()) < 0) {
        if (error) *error = "the language model " + model.generalLm.string() + " cannot be read";
        return nullptr;
    }
    if (options.useDomain && !model.domainGrammar.empty()) {
        std::string why;
        auto grammar = DomainGrammar::Read(model.domainGrammar, &why);
        if (grammar) {
            // Words of the domain that the dictionary lacks.
            if (!model.domainWords.empty()) {
                std::ifstream in(model.domainWords);
                std::string line;
                while (std::getline(in, line)) {
                    std::istringstream words(line);
                    std::string word, phone, phones;
                    if (!(words >> word)) continue;
                    while (words >> phone) phones += (phones.empty() ? "" : " ") + phone;
                    if (!phones.empty() && !ps_lookup_word(d->_ps, word.c_str()))
                        ps_add_word(d->_ps, word.c_str(), phones.c_str(), FALSE);
                }
            }
            std::vector<std::string> unknown;
            for (const auto& w : grammar->Words())
                if (char* p = ps_lookup_word(d->_ps, w.c_str()))
                    ckd_free(p);
                else
                    unknown.push_back(w);
            if (!unknown.empty())
                why = "words without a pronunciation: " + fmt::format("{}", fmt::join(unknown, ", "));
            else if (ps_set_jsgf_string(d->_ps, kDomain, grammar->Jsgf().c_str()) < 0)
                why = "the decoder rejects its grammar";
            else
                d->_hasDomain = true;
        }
        if (!d->_hasDomain)
            Log::Warning("speech: the domain phrases {} cannot be used ({}); recognising with the general model alone",
                         model.domainGrammar.string(), why);
    }
    return d;
}

PocketSphinxDecoder::~PocketSphinxDecoder() {
    if (_ps) ps_free(_ps);
    if (_config) cmd_ln_free_r(_config);
}

SpeechResult PocketSphinxDecoder::Decode(std::span<const int16_t> utterance) {
    if (utterance.empty()) return {};
    // A faint noise floor under the speech, as every real room and microphone has: the
    // model never heard digital silence, whose features are far outside what it knows
    // and pull the utterance's cepstral mean away from the speech. The same floor each
    // time, so a recording always decodes the same.
    std::vector<int16_t> audio(utterance.begin(), utterance.end());
    uint32_t seed = 12345;
    for (auto& s : audio) {
        seed = seed * 1664525u + 1013904223u;
        const int noise = static_cast<int>((seed >> 24) & 0x3f) - 32;  // about -63 dB full scale
        s = static_cast<int16_t>(std::clamp(s + noise, -32768, 32767));
    }
    if (_hasDomain) {
        SpeechResult r = Search(kDomain, audio);
        if (!r.alternatives.empty()) return r;
    }
    return Search(kGeneral, audio);
}

SpeechResult PocketSphinxDecoder::Search(const char* search, std::span<const int16_t> utterance) {
    SpeechResult result;
    // A search reads its HMM limit from the settings as it starts, so each gets its own.
    cmd_ln_set_int32_r(_config, "-maxhmmpf", std::string_view(search) == kDomain ? _options.domainMaxHmms : _generalMaxHmms);
    if (ps_set_search(_ps, search) < 0 || ps_start_utt(_ps) < 0) return result;
    ps_process_raw(_ps, utterance.data(), utterance.size(), FALSE, TRUE);
    if (ps_end_utt(_ps) < 0) return result;
    int32 bestScore = 0;
    const char* hyp = ps_get_hyp(_ps, &bestScore);
    const std::string best = hyp ? Readable(hyp) : std::string();
    if (best.empty()) return result;
    logmath_t* lmath = ps_get_logmath(_ps);
    const float bestConfidence = std::clamp(static_cast<float>(logmath_exp(lmath, ps_get_prob(_ps))), 0.f, 1.f);
    result.alternatives.push_back({best, bestConfidence});

    // Other readings from the lattice, each once, scored against the best.
    ps_nbest_t* nbest = ps_get_lattice(_ps) ? ps_nbest(_ps) : nullptr;
    int32 topScore = 0;
    bool first = true;
    for (int looked = 0; nbest && looked < 8 * _options.maxAlternatives &&
                         static_cast<int>(result.alternatives.size()) < _options.maxAlternatives;
         ++looked) {
        int32 score = 0;
        const char* text = ps_nbest_hyp(nbest, &score);
        if (first) topScore = score, first = false;
        const std::string readable = text ? Readable(text) : std::string();
        const bool known = std::any_of(result.alternatives.begin(), result.alternatives.end(),
                                       [&](const SpeechAlternative& a) { return a.transcript == readable; });
        if (!readable.empty() && !known) {
            const double relative = logmath_exp(lmath, static_cast<int>((score - topScore) / kPosteriorScale));
            const float confidence = std::min(result.alternatives.back().confidence,
                                              static_cast<float>(bestConfidence * std::min(1.0, relative)));
            result.alternatives.push_back({readable, confidence});
        }
        nbest = ps_nbest_next(nbest);
    }
    if (nbest) ps_nbest_free(nbest);
    return result;
}

std::string PocketSphinxDecoder::Readable(std::string_view hypothesis) {
    std::string out;
    std::istringstream in{std::string(hypothesis)};
    std::string word;
    while (in >> word) {
        if (word.front() == '<' || word.front() == '[') continue;  // silence and noise marks
        if (const auto paren = word.find('('); paren != std::string::npos && paren > 0) word.resize(paren);
        // "i", "i'm", "i've": the pronoun is written upper case; "a." is the letter A.
        if (word == "i" || word.rfind("i'", 0) == 0) word[0] = 'I';
        if (word.size() == 2 && word[1] == '.' && std::isalpha(static_cast<unsigned char>(word[0])))
            word = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(word[0]))));
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

}  // namespace lv

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The library keeps parts of each grammar and model it loads until the process ends (the
// JSGF parser's names among them); a decoder is loaded once per run, so they are no leak
// of ours that grows.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsphinxbase.so\nleak:libpocketsphinx.so\n"; }
#endif
#endif
