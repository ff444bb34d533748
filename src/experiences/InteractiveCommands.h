#pragma once
// Automation entry points of the interactive experiences (script commands). Each returns
// an empty text on success, else what differed.
#include <string>
#include <vector>

namespace lv {

struct InteractiveCommands {
    // Play ID [MUSIC|-]: starts the catalogue's interactive item ID, as the interactive
    // screen's play does (with the music track MUSIC; with - or none as remote management
    // starts it, with the item's first offered music).
    static std::string Play(const std::vector<std::string>& args);
    // ExpectChapter N: the running experience is at chapter N (counted from 1).
    static std::string ExpectChapter(const std::vector<std::string>& args);
    // ExpectMedia video|channel0|channel1|channel2|music HASH|- playing|paused|any: what that
    // player has open (the file's name without its extension; - for nothing) and its state
    // (music: the fire ceremony's music).
    static std::string ExpectMedia(const std::vector<std::string>& args);
    // Walk.ExpectVoiceover CLIP: the fire ceremony's voice-over source plays (or has just
    // played) that clip.
    static std::string ExpectVoiceover(const std::vector<std::string>& args);
};

}  // namespace lv
