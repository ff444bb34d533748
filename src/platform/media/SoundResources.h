#pragma once
// Sound clips installed with the app, by name: "VO_new/Fire Ceremony Part 1" is the first
// of <media folder>/Resources/VO_new/Fire Ceremony Part 1.wav, .ogg or .mp3 that exists,
// decoded when first asked for and kept for the run.
#include <string>
#include <vector>

#include "platform/engine/ResetRegistry.h"
#include "platform/media/SoundClip.h"

namespace lv {

class SoundResources {
public:
    // Null when there is no such clip (or the name would leave the folder).
    static SoundClipPtr Load(const std::string& name);
    // Loads them all now (a stage before it starts), so none is decoded mid-frame later.
    static void Preload(const std::vector<std::string>& names);
    static void Clear();

private:
    static inline const ResetRegistry::Entry _reset{&Clear};
};

}  // namespace lv
