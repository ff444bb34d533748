#pragma once
#include <span>

namespace lv {

struct AudioTools {
    // Multiplies every sample in place by the gain and returns the same buffer.
    static std::span<float> IncreaseVolume(std::span<float> samples, float volumeMultiplier);
};

}  // namespace lv
