/*
 * Turns a language tag into the set of files a decoder needs, and checks that they are there
 * before handing them out. Find normalises the tag, builds paths below ModelDir and DomainDir and
 * gives up at the first required file that is absent; the domain files are optional. Both folder
 * overrides are process-wide and share one mutex, so they may be set on one thread while another
 * looks up a model. A new override affects later lookups; a SpeechModel already returned keeps its
 * paths.
 */
#include "platform/speech/SpeechModel.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/engine/Log.h"
#include "platform/fs/Paths.h"

namespace fs = std::filesystem;

namespace lv {

namespace {
std::mutex g_mutex;
fs::path g_modelDir, g_domainDir;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The error_code overload returns false instead of throwing, so a path that cannot be examined
// counts as absent.
bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}
}  // namespace

std::string SpeechModel::Normalise(std::string_view language) {
    std::string s = Lower(language);
    for (auto& c : s)
        if (c == '_') c = '-';
    // Without a dash, find gives npos and substr takes the whole string, so "en" comes back as
    // "en".
    const auto dash = s.find('-');
    const std::string primary = s.substr(0, dash);
    if (primary.size() < 2 || primary.size() > 3) return {};
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return {};
    if (dash == std::string::npos) return primary;
    std::string region = s.substr(dash + 1);
    // One subtag may follow the primary: "en_us" gives "en-US", while "en-" and "en-latn-us" give
    // "".
    if (region.empty() || region.find('-') != std::string::npos) return {};
    for (auto& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return primary + "-" + region;
}

bool SpeechModel::Supported(std::string_view language) { return Normalise(language) == "en-US"; }

void SpeechModel::SetModelDir(const fs::path& dir) {
    std::lock_guard lock(g_mutex);
    g_modelDir = dir;
}

fs::path SpeechModel::ModelDir() {
    {
        // The path is copied into the return value before the guard unlocks.
        std::lock_guard lock(g_mutex);
        if (!g_modelDir.empty()) return g_modelDir;
    }
    if (const char* env = std::getenv("LUMIVALE_SPEECH_MODEL_DIR"); env && *env) return env;
    return "/usr/share/pocketsphinx/model";
}

void SpeechModel::SetDomainDir(const fs::path& dir) {
    std::lock_guard lock(g_mutex);
    g_domainDir = dir;
}

fs::path SpeechModel::DomainDir() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_domainDir.empty()) return g_domainDir;
    }
    return Paths::MediaDir() / "speech";
}

std::optional<SpeechModel> SpeechModel::Find(std::string_view language, std::string* error) {
    const std::string tag = Normalise(language);
    if (!Supported(tag)) {
        if (error) *error = "no speech model for the language '" + std::string(language) + "' (there is one for en-US)";
        return std::nullopt;
    }
    SpeechModel m;
    m.language = tag;
    // The lower-case tag names two levels: for "en-US" the acoustic model is en-us/en-us below
    // ModelDir, with the dictionary and language model one level up.
    const std::string folder = Lower(tag);
    const fs::path root = ModelDir() / folder;
    m.acousticModel = root / folder;
    m.dictionary = root / "cmudict-en-us.dict";
    m.generalLm = root / "en-us.lm.bin";
    for (const fs::path& need : {m.acousticModel / "mdef", m.acousticModel / "means", m.dictionary, m.generalLm}) {
        if (IsFile(need)) continue;
        if (error)
            *error = "the speech model is missing: no " + need.string() +
                     " (install the Debian package pocketsphinx-en-us, or point LUMIVALE_SPEECH_MODEL_DIR at a folder "
                     "holding " + folder + "/)";
        return std::nullopt;
    }
    const fs::path domain = DomainDir() / folder;
    if (IsFile(domain / "phrases.txt")) {
        m.domainGrammar = domain / "phrases.txt";
        // Looked for only beside a phrase list, so domainWords is never set without domainGrammar.
        if (IsFile(domain / "words.dict")) m.domainWords = domain / "words.dict";
    } else {
        Log::Warning("speech: no domain model at {}; recognising with the general model alone", (domain / "phrases.txt").string());
    }
    return m;
}

}  // namespace lv
