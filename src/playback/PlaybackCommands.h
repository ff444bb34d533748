#pragma once
// Automation entry points of playback (script commands, test flags).
#include <string>
#include <vector>

namespace lv {

struct PlaybackCommands {
    // Play VIDEO_HASH [MUSIC_HASH|-] [GUIDE_HASH]: starts a scenic experience from the
    // packaged media of those items. Empty on success, else why it did not start.
    static std::string Play(const std::vector<std::string>& args);
};

}  // namespace lv
