#pragma once
// Smooth noise that repeats: a square tile (wraps in both directions) and a ring (one turn
// of a circle). Everything the scene maker draws is sampled from these, so a picture that
// wraps around the viewer has no seam and an animation that moves a tile by whole periods
// comes back to its first frame.
#include <cstdint>
#include <vector>

namespace demogen {

std::uint32_t Hash(std::uint32_t x);
std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c = 0, std::uint32_t d = 0);
// A number in [0, 1) from a hash.
inline float Unit(std::uint32_t h) { return static_cast<float>(h >> 8) * (1.f / 16777216.f); }
// The hash of a text, to seed an item's scene from its name.
std::uint32_t HashText(const char* text);

class NoiseTile {
public:
    // A size x size tile of fractal gradient noise: `cells` lattice cells across at the first
    // octave, twice as many at each further one, each with `gain` times the amplitude.
    // Values are scaled to [0, 1] over the tile.
    NoiseTile(int size, int cells, int octaves, std::uint32_t seed, float gain = 0.5f);
    // Bilinear sample; u and v in tiles (1 = one whole tile), any value (the tile repeats).
    float At(float u, float v) const;
    // The slope of At along u and v, in value per tile.
    void Slope(float u, float v, float& du, float& dv) const;
    int Size() const { return _n; }

private:
    int _n;
    std::vector<float> _v;
};

class RingNoise {
public:
    // Fractal noise around a circle: `waves` bumps per turn at the first octave.
    // ridged: sharp crests (mountain ridges) instead of rounded ones.
    RingNoise(int waves, int octaves, std::uint32_t seed, bool ridged = false, float gain = 0.5f);
    // The value at a position in turns (1 = once around), about [0, 1].
    float At(float turns) const;

private:
    std::vector<float> _table;  // sampled finely once; At interpolates
};

}  // namespace demogen
