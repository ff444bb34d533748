#pragma once
// Calm generated music read from a track's words: "Warm pads that rise and fall like a slow
// breath" gives slow pad chords, "Ocean swell under a soft piano line" surf with a sparse
// piano, "Buoy bells and gulls over a calm harbour" lapping water, a bell and far gulls.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace demogen {

constexpr int MusicSampleRate = 44100;

struct MusicRecipe {
    bool pads = false, piano = false, drone = false, chimes = false, bells = false;
    bool ocean = false, lapping = false, wind = false, birds = false, gulls = false;
    int root = 0;           // semitones above C3
    bool minor = false;
    float chordSeconds = 10;
    float level = 1;        // overall loudness (a bed under a voice is quieter)
    std::uint32_t seed = 1;

    static MusicRecipe FromWords(std::string_view words, std::uint32_t seed);
    std::string Describe() const;
};

// Interleaved stereo samples at MusicSampleRate, faded in and out, peaks below full scale.
std::vector<float> RenderMusic(const MusicRecipe& recipe, float seconds);

}  // namespace demogen
