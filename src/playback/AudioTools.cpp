#include "playback/AudioTools.h"

#include <cmath>

namespace lv {

std::span<float> AudioTools::IncreaseVolume(std::span<float> samples, float volumeMultiplier) {
    // Through decibels and back: the same factor, but a negative or zero gain has no
    // decibel form, so those are applied as given.
    float factor = volumeMultiplier;
    if (volumeMultiplier > 0) factor = std::pow(10.f, (20.f * std::log10(volumeMultiplier)) / 20.f);
    for (float& s : samples) s *= factor;
    return samples;
}

}  // namespace lv
