/*
 * Turns integers and text into repeatable hash values and builds two kinds of noise table from
 * them, a wrapping square tile and a wrapping ring. Each constructor sums octaves of lattice noise
 * once, the frequency doubling and the amplitude shrinking by gain, then stretches the table to
 * run from 0 to 1. Sampling afterwards interpolates in the finished table and changes no state.
 * The same seed gives the same noise.
 */
#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace demogen {

// Each step can be undone, so two different inputs never share a result; zero maps to zero.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Nesting makes the order of the arguments matter, and the offset on d keeps an all-zero call from
// collapsing to zero.
std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return Hash(a ^ Hash(b ^ Hash(c ^ Hash(d + 0x9e3779b9U))));
}

// FNV-1a over the bytes, then one more mixing round. The cast to unsigned char gives the same hash
// whether plain char is signed or not.
std::uint32_t HashText(const char* text) {
    std::uint32_t h = 2166136261U;
    for (; *text; ++text) h = (h ^ static_cast<unsigned char>(*text)) * 16777619U;
    return Hash(h);
}

namespace {

// A quintic whose first and second derivatives are zero at 0 and 1, so neighbouring cells join
// without creases.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// One octave of gradient noise on a lattice of `cells` x `cells` that wraps.
float Gradient(float x, float y, int cells, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto corner = [&](int i, int j, float dx, float dy) {
        // The double remainder wraps negative indices too: with 4 cells, -1 becomes 3.
        const std::uint32_t h = Hash(static_cast<std::uint32_t>(((i % cells) + cells) % cells),
                                     static_cast<std::uint32_t>(((j % cells) + cells) % cells), seed);
        static const auto directions = [] {
            std::vector<std::pair<float, float>> d(256);
            for (int k = 0; k < 256; ++k) d[k] = {std::cos(k * 6.2831853f / 256), std::sin(k * 6.2831853f / 256)};
            return d;
        }();
        const auto& g = directions[h >> 24];
        return g.first * dx + g.second * dy;
    };
    const float n00 = corner(x0, y0, fx, fy), n10 = corner(x0 + 1, y0, fx - 1, fy);
    const float n01 = corner(x0, y0 + 1, fx, fy - 1), n11 = corner(x0 + 1, y0 + 1, fx - 1, fy - 1);
    const float u = Fade(fx), v = Fade(fy);
    return (n00 + (n10 - n00) * u) + ((n01 + (n11 - n01) * u) - (n00 + (n10 - n00) * u)) * v;
}

// Needs a non-empty vector. A flat one becomes all zeros, as the span is held above zero.
void Normalise(std::vector<float>& v) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    const float a = *lo, span = std::max(*hi - *lo, 1e-6f);
    for (float& x : v) x = (x - a) / span;
}

}  // namespace

NoiseTile::NoiseTile(int size, int cells, int octaves, std::uint32_t seed, float gain) : _n(size), _v(size * size) {
    // Sampling masks the index, so the size is a power of two.
    while (_n & (_n - 1)) _n &= _n - 1;
    // The loop clears the lowest set bit until one is left, so a size of 300 goes 296, 288, 256.
    size = _n;
    _v.resize(static_cast<std::size_t>(size) * size);
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            float sum = 0, amp = 1;
            int c = cells;
            for (int o = 0; o < octaves; ++o) {
                // The tile spans exactly c lattice cells, which is what makes its edges meet.
                const float s = static_cast<float>(c) / static_cast<float>(size);
                sum += amp * Gradient(static_cast<float>(i) * s, static_cast<float>(j) * s, c, seed + 101U * o);
                amp *= gain;
                c *= 2;
            }
            _v[j * size + i] = sum;
        }
    Normalise(_v);
}

float NoiseTile::At(float u, float v) const {
    const float x = u * static_cast<float>(_n), y = v * static_cast<float>(_n);
    const float bx = std::floor(x), by = std::floor(y);
    const float fx = x - bx, fy = y - by;
    const int m = _n - 1;
    // Masking wraps a negative index as well: -1 & 511 is 511.
    const int x0 = static_cast<int>(static_cast<long long>(bx) & m), y0 = static_cast<int>(static_cast<long long>(by) & m);
    const int x1 = (x0 + 1) & m, y1 = (y0 + 1) & m;
    const float a = _v[y0 * _n + x0], b = _v[y0 * _n + x1], c = _v[y1 * _n + x0], d = _v[y1 * _n + x1];
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

void NoiseTile::Slope(float u, float v, float& du, float& dv) const {
    const float h = 1.f / static_cast<float>(_n);
    du = (At(u + h, v) - At(u - h, v)) / (2 * h);
    dv = (At(u, v + h) - At(u, v - h)) / (2 * h);
}

RingNoise::RingNoise(int waves, int octaves, std::uint32_t seed, bool ridged, float gain) : _table(4096) {
    const int n = static_cast<int>(_table.size());
    for (int k = 0; k < n; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(n);
        float sum = 0, amp = 1;
        int w = waves;
        for (int o = 0; o < octaves; ++o) {
            // A ring of lattice points; cubic interpolation between them keeps the crests soft.
            const float x = t * static_cast<float>(w);
            const int i = static_cast<int>(std::floor(x));
            const float f = x - static_cast<float>(i);
            auto at = [&](int j) { return Unit(Hash(static_cast<std::uint32_t>(((j % w) + w) % w), seed + 977U * o)) * 2 - 1; };
            const float p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
            // A Catmull-Rom curve, equal to p1 at f = 0 and to p2 at f = 1.
            float v = p1 + 0.5f * f * (p2 - p0 + f * (2 * p0 - 5 * p1 + 4 * p2 - p3 + f * (3 * (p1 - p2) + p3 - p0)));
            if (ridged) v = 1 - std::fabs(v) * 2;
            sum += amp * v;
            amp *= gain;
            w *= 2;
        }
        _table[k] = sum;
    }
    Normalise(_table);
}

float RingNoise::At(float turns) const {
    const int n = static_cast<int>(_table.size());
    const float x = (turns - std::floor(turns)) * static_cast<float>(n);
    // A tiny negative turn can round up to a full 1 above; the remainder brings index 4096 back to
    // 0.
    const int i = static_cast<int>(x) % n;
    const float f = x - std::floor(x);
    return _table[i] + (_table[(i + 1) % n] - _table[i]) * f;
}

}  // namespace demogen
