#pragma once
// Where the recogniser's model of a language lives. The acoustic model, its pronouncing
// dictionary and the general language model come from the system (Debian's
// pocketsphinx-en-us installs them under /usr/share/pocketsphinx/model); the domain
// phrases (what the experiences ask users to say) ship with the app, in the
// media folder's speech/<language> (assets/speech/en-us).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lv {

struct SpeechModel {
    std::string language;  // "en-US"
    std::filesystem::path acousticModel;  // folder (mdef, means, ...)
    std::filesystem::path dictionary;
    std::filesystem::path generalLm;
    std::filesystem::path domainGrammar;  // the phrase list; empty: none, the general model alone
    std::filesystem::path domainWords;  // pronunciations of domain words the dictionary lacks (may be empty)

    // The languages there are models for, as tags ("en-US").
    static bool Supported(std::string_view language);
    // "en-us", "en_US", "EN-US" → "en-US"; "" when it is no language tag.
    static std::string Normalise(std::string_view language);

    // The model of `language`. Without the system's model: nothing, and `error` says what
    // is missing and how to install it. Without the domain model: the general model alone
    // (a warning is logged).
    static std::optional<SpeechModel> Find(std::string_view language, std::string* error);

    // The system's model folder: $LUMIVALE_SPEECH_MODEL_DIR, else Debian's. A folder set
    // here wins (tests); an empty path goes back to the default.
    static void SetModelDir(const std::filesystem::path& dir);
    static std::filesystem::path ModelDir();
    // The folder of the domain models: the media folder's speech/ unless set.
    static void SetDomainDir(const std::filesystem::path& dir);
    static std::filesystem::path DomainDir();
};

}  // namespace lv
