/*
 * The constructor turns a look into land once: a crest table for each ridge and, in a forest, a
 * list of trees, both stored far to near. At then answers for one direction at a time, laying
 * ridges and then trees over each other with the nearest last, and returns a colour with its
 * coverage so that the caller can blend it. TopOf reads a crest table, while RidgeColour and
 * TreeAt shade what was hit. These methods are const and only read what the constructor stored.
 */
#include "Terrain.h"

#include <algorithm>
#include <cmath>

namespace demogen {

namespace {

// Must stay a power of two, because TopOf wraps its index with a bit mask. One step is 360 / 4096,
// about 0.09 degrees.
constexpr int Steps = 4096;  // samples of a crest around the circle

// fmod keeps the sign of its first argument, so a negative remainder needs one more turn: -1.5 pi
// gives -0.5 pi, then 1.5 pi, and comes back as 0.5 pi.
float Wrap(float a) {  // to [-pi, pi)
    a = std::fmod(a + Pi, TwoPi);
    return (a < 0 ? a + TwoPi : a) - Pi;
}

// Straight ahead is 0.5, so the ends of a crest table meet behind the viewer.
float Turns(float azimuth) { return azimuth / TwoPi + 0.5f; }

}  // namespace

Terrain::Terrain(const Look& look, const Palette& palette)
    : _look(look), _palette(palette), _grain(256, 8, 5, look.seed ^ 0x51u) {
    const std::uint32_t seed = look.seed;
    if (look.light == Daylight::Dawn) _mist = 0.45f;
    // Tested after dawn, so a foggy dawn gets the thicker mist.
    if (look.fog) _mist = 0.6f;

    // Where the land stands around the circle: open water ahead for a sea or a bay.
    auto openness = [&](float az, bool far) {
        // The result scales a crest between its foot (0) and its full height (1), the same to the
        // left and right.
        const float a = std::fabs(az);
        switch (look.water) {
            case Water::Sea: return Smooth(Radians(60), Radians(105), a);
            // The far ridge keeps 35% of its height even straight ahead, which closes the bay with
            // a distant shore.
            case Water::Bay: return far ? 0.35f + 0.65f * Smooth(Radians(20), Radians(50), a)
                                        : Smooth(Radians(24), Radians(58), a);
            default: return 1.f;
        }
    };

    struct Plan {
        float distance, low, high;  // metres; crest heights in degrees
        int waves, octaves;
        bool ridged;
        unsigned albedo;
        float spikes;  // tree tops along the crest, degrees
    };
    // Listed far to near, since At paints in this order and the first entry is treated as the far
    // ridge.
    std::vector<Plan> plans;
    switch (look.land) {
        case Land::Hills:
            plans = {{6000, 2.5f, 8.0f, 3, 5, false, 0x5d7488, 0},
                     {1800, 1.5f, 5.5f, 5, 5, false, 0x4a6a4c, 0.12f},
                     {500, 0.8f, 3.5f, 7, 4, false, 0x3d5a34, 0.1f}};
            if (look.snow) {
                plans[0].albedo = 0x8d9bb0;
                plans[1].albedo = 0x9aa6b8;
                plans[2].albedo = 0xb8c4d4;
                plans[1].spikes = plans[2].spikes = 0;
            }
            break;
        case Land::Mountains:
            plans = {{4500, 3.5f, 17.0f, 5, 6, true, 0x5a616d, 0},
                     {2500, 2.0f, 8.0f, 6, 5, true, 0x34503e, 0.15f},
                     {600, 0.5f, 2.5f, 8, 4, false, 0x557a38, 0.1f}};
            break;
        case Land::Dunes:
            plans = {{5000, 1.0f, 4.0f, 4, 3, false, 0xb98a62, 0},
                     {900, 2.0f, 7.0f, 5, 3, true, 0xc99a66, 0},
                     {160, 3.0f, 10.0f, 4, 3, true, 0xd3a470, 0}};
            break;
        case Land::Forest:
            plans = {{260, 9.0f, 16.0f, 5, 4, false, 0x24382a, 0.8f}};
            break;
        case Land::Space:
            break;
    }
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const Plan& pl = plans[i];
        const bool far = i == 0;
        Ridge r;
        r.distance = pl.distance;
        // The angle at which level ground at this distance is seen from eye height: at 500 m,
        // about 0.19 degrees below the horizon.
        r.base = -std::atan(EyeHeight / pl.distance);
        // Approaches 1 with distance; a ridge exactly hazeMetres away is 63% haze.
        r.haze = 1 - std::exp(-pl.distance / _palette.hazeMetres);
        r.albedo = Rgb(pl.albedo);
        // Other ridges keep the default of 10 radians, which no crest reaches, so they get no
        // snow.
        if (look.land == Land::Mountains && far) r.snowLine = Radians(9.5f);
        const RingNoise shape(pl.waves, pl.octaves, seed + 31U * static_cast<unsigned>(i), pl.ridged);
        const RingNoise spikes(look.land == Land::Forest ? 420 : 260, 2, seed + 77U * static_cast<unsigned>(i), true, 0.4f);
        r.top.resize(Steps);
        for (int k = 0; k < Steps; ++k) {
            const float t = static_cast<float>(k) / Steps;
            const float az = (t - 0.5f) * TwoPi;
            float s = shape.At(t);
            // Lowers the middling heights more than the peaks, which leaves the peaks narrower:
            // 0.5 becomes 0.35.
            if (look.land == Land::Mountains && far) s = std::pow(s, 1.5f);
            const float height = Radians(pl.low + (pl.high - pl.low) * s) + Radians(pl.spikes) * spikes.At(t);
            // Scaled from the foot and not from the horizon, so an openness of 0 leaves a ridge of
            // no height.
            r.top[k] = r.base + (height - r.base) * openness(az, far);
            _highest = std::max(_highest, r.top[k]);
        }
        _ridges.push_back(std::move(r));
    }

    if (look.land == Land::Forest) {
        // Tall trees around a clearing: a near ring and a misty second ring behind it.
        for (int ring = 1; ring >= 0; --ring) {
            const int count = ring == 0 ? 26 : 54;
            for (int i = 0; i < count; ++i) {
                // The random parts of a tree are drawn from this one hash with different second
                // arguments, so the same seed plants the same trees.
                const std::uint32_t h = Hash(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(ring), seed);
                Tree t;
                t.seed = h;
                t.azimuth = Wrap((static_cast<float>(i) + 0.8f * Unit(Hash(h, 1))) / count * TwoPi);
                t.distance = ring == 0 ? 8 + 16 * Unit(Hash(h, 2)) : 30 + 40 * Unit(Hash(h, 2));
                t.height = 40 + 35 * Unit(Hash(h, 3));
                t.trunk = 0.45f + 0.6f * Unit(Hash(h, 4));
                t.crown = 2.2f + 1.8f * Unit(Hash(h, 5));
                t.crownBase = t.height * (0.42f + 0.2f * Unit(Hash(h, 6)));
                // Trees haze over 12% of the ridges' distance, or at tens of metres they would
                // hardly fade. With hazeMetres at 1000, a tree 30 m away is 22% haze.
                t.haze = 1 - std::exp(-t.distance / (_palette.hazeMetres * 0.12f));
                _trees.push_back(t);
            }
        }
        std::stable_sort(_trees.begin(), _trees.end(), [](const Tree& a, const Tree& b) { return a.distance > b.distance; });
        // A 75 m tree 8 m away reaches about 84 degrees, so the early exit in At must not cut
        // anything off.
        _highest = Pi / 2;
    }
}

// Interpolates between two samples. The azimuth needs no wrapping: an x of -0.25 floors to -1,
// which the mask turns into 4095, and blends 0.75 of the way to sample 0. RidgeColour relies on
// this when it looks to either side.
float Terrain::TopOf(const Ridge& r, float azimuth) const {
    const float x = Turns(azimuth) * Steps;
    const float f = x - std::floor(x);
    const int i = static_cast<int>(std::floor(x)) & (Steps - 1);
    return r.top[i] + (r.top[(i + 1) & (Steps - 1)] - r.top[i]) * f;
}

V3 Terrain::RidgeColour(const Ridge& r, float azimuth, float elevation, float top, float pixel) const {
    // The crest's slope, over a span that widens further down the side: spurs broaden as
    // they run down from the peaks.
    const float below = top - elevation;
    const float d = Radians(0.8f) + below * 1.5f;
    const float slope = (TopOf(r, azimuth + d) - TopOf(r, azimuth - d)) / (2 * d);
    const float lightAz = std::atan2(_palette.lightDir.x, _palette.lightDir.z);
    const float side = std::sin(lightAz - azimuth), ahead = std::cos(lightAz - azimuth);
    // 0 at the foot and 1 at the crest. The floor avoids dividing by zero where open water has
    // flattened the ridge, and the clamp covers the soft edges just outside it.
    const float q = Clamp01((elevation - r.base) / std::max(top - r.base, 1e-4f));
    // Faces near the crest follow its slope; lower down, spurs and gullies run down the side.
    const float u = Turns(azimuth) * 90, v = below * 40;
    const float grain = _grain.At(u, v);
    float gu, gv;
    _grain.Slope(u, v, gu, gv);
    const float rugged = _look.land == Land::Mountains ? 1.f : _look.land == Land::Dunes ? 0.15f : 0.35f;
    const float facing = std::clamp(slope * 4 + gu * 0.015f * rugged, -1.f, 1.f) * side;
    // A slope turned towards the light is lit; with the light ahead we see the shaded faces.
    const float lit = std::max(0.f, 0.5f + 0.6f * facing) * (1 - 0.5f * std::max(0.f, ahead));
    V3 albedo = r.albedo * (0.75f + 0.5f * grain);
    if (top > r.snowLine) {
        // How far snow hangs below the crest, growing with the crest's rise above the snow line: 5
        // degrees above it, with both noises at 0.5, gives 2.75 degrees. The reversed edges in
        // Smooth make it 1 above that depth and 0 below.
        const float depth = (top - r.snowLine) * (0.35f + 0.4f * _grain.At(Turns(azimuth) * 9, 0.3f)) * (0.7f + 0.6f * grain);
        albedo = Mix(albedo, Rgb(0xe6ecf5) * (0.92f + 0.08f * grain), Smooth(depth + pixel, depth - pixel, below));
    }
    if (_look.light == Daylight::Night) albedo = Mix(albedo, V3{1, 1, 1} * ((albedo.x + albedo.y + albedo.z) / 3), 0.6f);
    // Dunes: the crest catches the light, the lee falls into shade.
    const float crest = _look.land == Land::Dunes ? 0.55f + 0.9f * std::pow(q, 2.f) : 1.f;
    const V3 light = (_palette.ambient + _palette.direct * lit) * crest;
    // Mist gathers at the foot and takes a share of what haze has left clear: haze 0.2 and mist
    // 0.45 give 0.42 at the foot, and still 0.2 at the crest.
    const float haze = r.haze + (1 - r.haze) * _mist * std::pow(1 - q, 3.f) * 0.6f;
    return Mix(albedo * light, _palette.haze, Clamp01(haze));
}

float Terrain::TreeAt(const Tree& t, float azimuth, float elevation, float pixel, V3& colour) const {
    const float da = Wrap(azimuth - t.azimuth);
    // A cheap test before the costlier shape below. The crown's full radius also covers the flared
    // foot of the trunk.
    const float widest = std::atan(std::max(t.trunk, t.crown) / t.distance) + pixel;
    if (std::fabs(da) > widest) return 0;
    // Intersects the view with an upright plane at the tree's distance: 10 m away, looking up 45
    // degrees meets it 11.7 m above the ground.
    const float h = EyeHeight + t.distance * std::tan(elevation);  // height on the tree
    if (h < 0 || h > t.height) return 0;
    float radius;
    bool inCrown = false;
    if (h < t.crownBase) {
        radius = t.trunk * (1 + 0.6f * std::exp(-h * 0.5f));  // the flare at the foot
    } else {
        const float q = (h - t.crownBase) / (t.height - t.crownBase);
        const float tiers = 0.72f + 0.28f * std::fabs(std::sin(h * 1.3f + Unit(t.seed) * 6));
        radius = std::max(t.trunk * (1 - q), t.crown * std::pow(1 - q, 0.9f) * tiers);
        inCrown = radius > t.trunk;
    }
    const float half = std::atan(radius / t.distance);
    // Half covered exactly on the outline, fading over one pixel.
    const float cover = Clamp01((half - std::fabs(da)) / pixel + 0.5f);
    if (cover <= 0) return 0;
    // Soft edge pixels lie just past the outline; without the clamp the square root below would
    // get a negative number.
    const float across = std::clamp(da / std::max(half, 1e-5f), -1.f, 1.f);  // -1 left edge .. 1 right edge
    const float lightAz = std::atan2(_palette.lightDir.x, _palette.lightDir.z);
    const float round = 0.6f + 0.4f * (across * std::sin(lightAz - t.azimuth) * 0.7f + std::sqrt(1 - across * across) * 0.5f);
    V3 albedo;
    if (inCrown) {
        const float g = _grain.At(across * 0.5f + Unit(t.seed), h * 0.09f);
        albedo = Rgb(0x203a26) * (0.7f + 0.6f * g);
    } else {
        const float bark = _grain.At(across * 0.08f + Unit(t.seed), h * 0.01f);
        const float stripe = 0.8f + 0.4f * _grain.At(across * 0.6f + Unit(t.seed) * 3, h * 0.004f);
        albedo = Mix(Rgb(0x7a3a22), Rgb(0x4e3226), Unit(Hash(t.seed, 8))) * (0.7f + 0.35f * bark) * stripe;
    }
    const V3 light = _palette.ambient * round + _palette.direct * 0.3f * round;
    colour = Mix(albedo * light, _palette.haze, Clamp01(t.haze));
    return cover;
}

// Leaves colour untouched when it returns 0, so callers must look at the coverage first.
float Terrain::At(float azimuth, float elevation, float pixel, V3& colour) const {
    if (elevation > _highest + pixel) return 0;
    float cover = 0;
    V3 c{0, 0, 0};
    auto over = [&](float a, V3 col) {  // nearer land goes over what is behind it
        c = c * (1 - a) + col * a;
        cover = cover + a * (1 - cover);
    };
    for (const Ridge& r : _ridges) {
        const float top = TopOf(r, azimuth);
        // The product of a soft upper edge at the crest and a soft lower edge at the foot.
        const float a = Clamp01((top - elevation) / pixel + 0.5f) * Clamp01((elevation - r.base) / pixel + 0.5f);
        if (a > 0) over(a, RidgeColour(r, azimuth, elevation, top, pixel));
    }
    for (const Tree& t : _trees) {
        V3 col;
        const float a = TreeAt(t, azimuth, elevation, pixel, col);
        if (a > 0) over(a, col);
    }
    // c is weighted by coverage, so this recovers the plain colour: one ridge covering half a
    // pixel adds half its colour, and dividing by 0.5 restores it.
    if (cover > 0) colour = c * (1 / cover);
    return cover;
}

}  // namespace demogen
