#pragma once
// Automation entry points of playback (script commands, test flags).
#include <string>
#include <vector>

namespace lv {

struct PlaybackCommands {
    // Play VIDEO [MUSIC|-] [GUIDE]: starts a scenic experience. Each item is the loaded
    // catalogue's record with that Id or Hash, else a bare record for the packaged file
    // <Hash>.mp3. Empty on success, else why it did not start.
    static std::string Play(const std::vector<std::string>& args);
};

}  // namespace lv
