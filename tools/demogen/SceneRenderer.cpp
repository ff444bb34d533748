/*
 * Draws a scene into 8-bit RGB frames, either as a full 360° picture or as a flat camera view.
 * Construction does the costly work once: noise tiles, palette, terrain, and for each pixel its
 * direction, its unmoving colours and its land cover. A frame then adds what moves and composites
 * back to front, from sky or ground to rain, before exposure and encoding. Motion depends on time
 * as a share of the loop, with whole cycles per loop, so the end of the loop meets its start.
 * Frames only read the prepared state, and rows are divided among threads.
 */
#include "SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "Noise.h"
#include "Palette.h"
#include "Terrain.h"

namespace demogen {

namespace {

// fmod keeps the sign of its input, so a negative remainder needs a whole turn added. An angle of
// 3.5 comes back as about -2.78.
float Wrap(float a) {  // to [-pi, pi)
    a = std::fmod(a + Pi, TwoPi);
    return (a < 0 ? a + TwoPi : a) - Pi;
}

// Smooth 3-D value noise for things painted on the sky sphere itself (the Milky Way, nebulae).
float Value3(V3 p, std::uint32_t seed) {
    // Floor rather than a plain cast, so that cells left of zero are numbered correctly and the
    // fractions stay in 0 to 1.
    const float fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const int x = static_cast<int>(fx), y = static_cast<int>(fy), z = static_cast<int>(fz);
    auto f = [](float t) { return t * t * (3 - 2 * t); };
    const float u = f(p.x - fx), v = f(p.y - fy), w = f(p.z - fz);
    // The lattice does not wrap. It needs no seam handling because it is sampled by 3-D direction,
    // and directions on either side of the picture's edge are neighbours in space.
    auto h = [&](int i, int j, int k) {
        return Unit(Hash(static_cast<std::uint32_t>(x + i), static_cast<std::uint32_t>(y + j),
                         static_cast<std::uint32_t>(z + k), seed));
    };
    const float a = Mix(Mix(h(0, 0, 0), h(1, 0, 0), u), Mix(h(0, 1, 0), h(1, 1, 0), u), v);
    const float b = Mix(Mix(h(0, 0, 1), h(1, 0, 1), u), Mix(h(0, 1, 1), h(1, 1, 1), u), v);
    return Mix(a, b, w);
}

// Dividing by the summed amplitudes keeps the result within 0 to 1 for any positive octave count;
// three octaves sum to 0.875. The scale step of 2.03 instead of 2 keeps the lattices of successive
// octaves from lining up.
float Fbm3(V3 p, std::uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Value3(p, seed + 13U * o);
        norm += amp;
        amp *= 0.5f;
        p = p * 2.03f;
    }
    return sum / norm;
}

// The two pieces meet at 0.8 with the same slope of 1, so no kink shows. An input of 1 gives about
// 0.93, and brighter light creeps towards 1.
float ToneCurve(float x) {  // linear below 0.8, then a soft shoulder up to white
    if (x <= 0.8f) return std::max(x, 0.f);
    return 0.8f + 0.2f * (1 - std::exp(-(x - 0.8f) / 0.2f));
}

// Linear light to 8-bit display values through the tone curve, by a table over the square
// root of the value (fine steps in the dark, where banding would show).
class Encoder {
public:
    // Entry i holds the display value for a root between 0 and MaxRoot, so the table covers linear
    // light up to 9; anything brighter uses the last entry.
    Encoder() {
        for (int i = 0; i < Size; ++i) {
            const float s = static_cast<float>(i) / (Size - 1) * MaxRoot;
            _table[i] = std::pow(ToneCurve(s * s), 1 / 2.2f) * 255;
        }
    }
    // Adding 0.5 picks the nearest entry, and the size test comes before the cast so a huge value
    // cannot index past the end. Linear 0.25 has root 0.5, reads entry 2731 and gets about 135.8,
    // which the dither turns into 135 or 136.
    std::uint8_t operator()(float linear, float dither) const {
        const float x = std::sqrt(std::max(linear, 0.f)) * ((Size - 1) / MaxRoot) + 0.5f;
        const float v = _table[x >= Size - 1 ? Size - 1 : static_cast<int>(x)] + dither;
        return static_cast<std::uint8_t>(v < 0 ? 0.f : v > 255 ? 255.f : v);
    }

private:
    static constexpr int Size = 16384;
    static constexpr float MaxRoot = 3;
    float _table[Size];
};

// One shared table, filled during static initialisation and only read afterwards, so the frame
// threads use it without a lock.
const Encoder Encode;

// Whole cycles over the loop nearest to a wanted rate, at least one.
float Cycles(float perSecond, float loop) { return std::max(1.f, static_cast<float>(static_cast<int>(perSecond * loop + 0.5f))); }
// The fractional part of a value that is not negative.
float Frac(float x) { return x - static_cast<float>(static_cast<int>(x)); }

// Chosen once per pixel in Prepare. It tells Frame which moving parts to add: aurora, clouds and
// stars for sky, waves and reflections for water.
enum Kind : std::uint8_t { KSky, KGround, KWater, KVoid };

// Filled once by Prepare and only read by frames. The ground position, dist, shore and waterA mean
// something only for rays that reach the ground, and star stays black except under night light.
struct Pixel {
    V3 dir;
    float azimuth = 0, elevation = 0;
    V3 still;        // what does not move: the sky without clouds, or the ground
    V3 land;         // land colour where it covers the pixel
    float landA = 0; // its coverage
    V3 star;         // a star's light (night skies)
    float starPhase = 0;
    float waterA = 0;  // water's share of a ground pixel (soft shoreline)
    float px = 0, pz = 0, dist = 0;  // where a ground ray meets the ground, metres
    float shore = 0;                 // metres beyond the water line there
    std::uint32_t rainCell[2] = {0, 0};  // the column of falling drops this pixel is in, per layer
    float rainAcross[2] = {0, 0};        // how near its middle
    Kind kind = KSky;
};

// Clouds of one moment on a grid over the upper half of the sphere: the 360° frame and the
// water's reflections sample it instead of working out every cloud for every pixel.
struct CloudGrid {
    // Both arrays are row by row, w entries to a row. Colour is stored multiplied by cover so that
    // clear cells add nothing when neighbours are averaged.
    int w = 0, h = 0;
    std::vector<float> a;  // cover
    std::vector<V3> c;     // colour times cover

    float Sample(float azimuth, float elevation, V3& colour) const {
        // Column centres sit at x + 0.5, as in the directions Prepare builds. Azimuth wraps round
        // the circle while elevation is clamped, so a direction below the horizon reads the last
        // row.
        const float gx = (azimuth / TwoPi + 0.5f) * static_cast<float>(w) - 0.5f;
        // Rows run from the zenith itself (all of row 0 looks straight up) down to the horizon.
        const float gy = std::clamp((1 - elevation / (Pi / 2)) * static_cast<float>(h - 1), 0.f, static_cast<float>(h - 1));
        const float fx0 = std::floor(gx), fy0 = std::floor(gy);
        const float fx = gx - fx0, fy = gy - fy0;
        const int x0 = (static_cast<int>(fx0) % w + w) % w, x1 = (x0 + 1) % w;
        const int y0 = static_cast<int>(fy0), y1 = std::min(y0 + 1, h - 1);
        auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * w + x; };
        const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
        const float cover = a[at(x0, y0)] * w00 + a[at(x1, y0)] * w10 + a[at(x0, y1)] * w01 + a[at(x1, y1)] * w11;
        // Below this cover colour is left untouched, so callers must test the result before using
        // it.
        if (cover <= 1e-4f) return 0;
        const V3 sum = c[at(x0, y0)] * w00 + c[at(x1, y0)] * w10 + c[at(x0, y1)] * w01 + c[at(x1, y1)] * w11;
        // Undoes the multiplication by cover. Halfway between a cell of cover 0.8 and a clear one,
        // cover is 0.4 and the colour comes out as that of the cloudy cell, not half as bright.
        colour = sum * (1 / cover);
        return cover;
    }
};

// The centre is a unit direction and the radius an angle in radians; a and b are the two colours
// of its alternating stripes.
struct Balloon {
    V3 centre;
    float radius;
    V3 a, b;
};
// Centre and radius are a direction and an angle, as for the balloons.
struct Orb {
    V3 centre;
    float radius;
    V3 colour;
};

}  // namespace

// Members are initialised in the order they are declared, so pal has to stay above terrain, whose
// constructor receives it.
struct SceneRenderer::Impl {
    Look look;
    Palette pal;
    Terrain terrain;
    int width, height;
    View view;
    float loop;
    int threads;
    float pixel;  // angular size of one pixel
    V3 camForward, camRight, camUp;
    float tanHalf = 1;

    NoiseTile cloudA, cloudB, ground, fine, waves;
    RingNoise auroraBase;
    std::vector<Pixel> pixels;
    std::vector<V3> gridDirs;   // the cloud grid's directions (360° frames only)
    int gridW = 0, gridH = 0;
    std::vector<Balloon> balloons;
    std::vector<Orb> orbs;
    std::vector<V3> overC;      // balloons: colour and coverage per pixel
    std::vector<float> overA;
    std::vector<V3> glow;       // orbs: light added per pixel
    std::vector<float> dither;
    // Pixels nothing moves in, with their bytes worked out once.
    std::vector<std::uint8_t> fixedRgb;
    // Packed bits, so neighbouring pixels share a byte. Prepare therefore writes it on one thread;
    // frames may read it from many.
    std::vector<bool> fixed;
    // Metres straight ahead to the water line before its wobble; the constructor sets it by kind
    // of water.
    float shoreBase = 5;
    V3 fireAt{0, 0, 4.5f};      // on the ground ahead

    // The order of the body matters: the view numbers and shoreBase come first, then Features,
    // because Prepare uses them all. The loop is held to at least half a second and the thread
    // count to at least one. Each noise tile mixes its own constant into the seed so that the
    // patterns differ.
    Impl(const Look& l, int w, int h, View v, float seconds, int n)
        : look(l), pal(Palette::For(l)), terrain(l, pal), width(w), height(h), view(v),
          loop(std::max(seconds, 0.5f)), threads(std::max(1, n)),
          cloudA(512, 4, 6, l.seed ^ 0xc10dU, 0.52f), cloudB(256, 8, 4, l.seed ^ 0xc20dU),
          ground(512, 16, 6, l.seed ^ 0x6d0U), fine(256, 16, 3, l.seed ^ 0xf1eU),
          waves(256, 8, 4, l.seed ^ 0x3a7eU, 0.45f), auroraBase(3, 3, l.seed ^ 0xa0U) {
        if (view.equirect) {
            // The height of a 360° frame covers 180 degrees, so 1800 rows make a pixel of 0.1
            // degree.
            pixel = Pi / static_cast<float>(height);
        } else {
            const float yaw = Radians(view.yaw), pitch = Radians(view.pitch);
            camForward = FromAngles(yaw, pitch);
            // Needs a pitch short of straight up or down, where the view direction is parallel to
            // the vertical and leaves no sideways direction.
            camRight = Normalize(Cross(V3{0, 1, 0}, camForward));
            camUp = Cross(camForward, camRight);
            tanHalf = std::tan(Radians(view.fov) / 2);
            pixel = Radians(view.fov) / static_cast<float>(width);
        }
        if (look.water == Water::Sea) shoreBase = 7;
        if (look.water == Water::Bay) shoreBase = 5.5f;
        if (look.water == Water::Lake) shoreBase = 4.5f;
        Features();
        Prepare();
    }

    // Gives a unit vector through the centre of a pixel, hence the added halves. In a 360° frame
    // the azimuth runs from -180 degrees at the left edge through straight ahead in the middle,
    // and row 0 is nearest the zenith.
    V3 Direction(float x, float y) const {
        if (view.equirect) {
            const float az = ((x + 0.5f) / static_cast<float>(width)) * TwoPi - Pi;
            const float el = Pi / 2 - ((y + 0.5f) / static_cast<float>(height)) * Pi;
            return FromAngles(az, el);
        }
        const float sx = ((x + 0.5f) / static_cast<float>(width) * 2 - 1) * tanHalf;
        // The field of view is horizontal, so the vertical extent is scaled by height over width
        // to keep pixels square.
        const float sy = (1 - (y + 0.5f) / static_cast<float>(height) * 2) * tanHalf * static_cast<float>(height) /
                         static_cast<float>(width);
        return Normalize(camForward + camRight * sx + camUp * sy);
    }

    // ---- the sky ----

    V3 Sky(V3 d) const {
        const float up = std::max(d.y, 0.f);
        // Roots of the height make the colour change fastest near the horizon. At d.y = 0.0625
        // they are 0.5 and 0.25, so the mix is already about 0.34 of the way to the zenith colour.
        V3 c = Mix(pal.horizon, pal.zenith, std::sqrt(std::sqrt(up)) * 0.35f + std::sqrt(up) * 0.65f);
        if (d.y < 0) c = pal.horizon * (1 - 0.35f * Clamp01(-d.y * 6));
        const float s = Dot(d, pal.lightDir);
        if (s > 0 && pal.glow > 0) {
            const float low = (1 - up) * (1 - up) * (1 - up);
            // Repeated multiplication gives powers 4, 64 and 512 without calls to pow: a wide glow
            // that is kept low in the sky, a narrower halo and a tight bright core.
            const float s4 = s * s * s * s, s16 = s4 * s4 * s4 * s4, s64 = s16 * s16 * s16 * s16;
            const float s512 = s64 * s64 * s64 * s64 * s64 * s64 * s64 * s64;
            c += pal.lightColour * (pal.glow * (0.06f * s4 * low + 0.035f * s64 + 0.02f * s512));
        }
        if (pal.lightVisible) {
            // The distance between two unit vectors, which for an angle as small as the disk is
            // almost the angle itself.
            const float angle = std::sqrt(std::max(0.f, 2 * (1 - s)));
            // The rim is softened over one pixel: cover is 0.5 exactly at the radius and reaches 0
            // or 1 half a pixel to either side.
            const float disk = Clamp01((pal.lightRadius - angle) / pixel + 0.5f);
            if (disk > 0) {
                V3 face = pal.lightColour;
                if (pal.isMoon) {  // a pale face with darker seas
                    const V3 side = Normalize(Cross(V3{0, 1, 0}, pal.lightDir));
                    const V3 upv = Cross(pal.lightDir, side);
                    // Coordinates across the disk, from -1 to 1 in both directions, so the pattern
                    // on the face stays put whatever the resolution.
                    const float u = Dot(d, side) / pal.lightRadius, v = Dot(d, upv) / pal.lightRadius;
                    face = V3{0.86f, 0.88f, 0.92f} * (0.72f + 0.35f * cloudB.At(u * 0.35f + 0.2f, v * 0.35f + 0.6f));
                }
                c = Mix(c, face, disk);
            }
        }
        return c;
    }

    // Light added on top of Sky; the callers do so only under night light. It depends on direction
    // and seed alone, not on time.
    V3 NightSky(V3 d) const {
        V3 c{0, 0, 0};
        if (look.milkyWay) {
            const V3 n = Normalize(V3{0.78f, 0.45f, -0.42f});
            // The band follows a great circle: this is the distance from the plane with normal n,
            // shifted by up to 0.03 of noise so the band's edge wanders.
            const float off = Dot(d, n) + 0.06f * (Fbm3(d * 3, look.seed ^ 0x3b1U, 3) - 0.5f);
            const float band = std::exp(-std::pow(off / 0.17f, 2.f));
            // Far from the band its light is negligible, so the ten octaves of noise below are
            // skipped.
            if (band > 0.01f) {
                const float cloud = Fbm3(d * 6, look.seed ^ 0x3a1U, 5);
                const float dust = Smooth(0.48f, 0.66f, Fbm3(d * 9 + V3{3, 1, 2}, look.seed ^ 0x77U, 5));
                const float core = std::exp(-std::pow(off / 0.06f, 2.f));
                c += (V3{0.42f, 0.45f, 0.62f} * 0.07f + V3{0.9f, 0.72f, 0.5f} * 0.06f * core) * band *
                     std::pow(cloud * 1.4f, 2.f) * (1 - 0.8f * dust * Smooth(0.2f, 0.8f, band));
            }
        }
        if (look.land == Land::Space) {
            const float a = Fbm3(d * 2.5f, look.seed ^ 0x11U, 5), b = Fbm3(d * 3.5f + V3{5, 5, 5}, look.seed ^ 0x22U, 5);
            c += V3{0.45f, 0.08f, 0.35f} * 0.22f * Smooth(0.45f, 0.8f, a) + V3{0.05f, 0.18f, 0.5f} * 0.2f * Smooth(0.4f, 0.8f, b);
        }
        return c;
    }

    // Stars come from a 3-D grid of hashed cells around the viewer, so none has to be stored and
    // the same seed gives the same sky. The result sums the soft dots of both layers near this
    // direction.
    V3 Star(V3 d) const {
        V3 out{0, 0, 0};
        // The dot grows with the pixel, so a star covers about the same number of pixels at any
        // coarse resolution; the lower limit stops it vanishing at fine ones.
        const float sigma = std::max(pixel * 0.55f, 0.0003f);
        struct LayerSpec { float cells, density, bright; std::uint32_t salt; };
        const float boost = look.land == Land::Space ? 1.6f : 1.f;
        const LayerSpec layers[] = {{40, 0.14f * boost, 2.4f, 0x5a1U}, {95, 0.12f * boost, 0.6f, 0x5a2U}};
        for (const LayerSpec& L : layers) {
            const V3 q = d * L.cells;
            const float cx = std::floor(q.x), cy = std::floor(q.y), cz = std::floor(q.z);
            // This cell and its neighbours on the near side of each axis.
            const int ox = q.x - cx < 0.5f ? -1 : 1, oy = q.y - cy < 0.5f ? -1 : 1, oz = q.z - cz < 0.5f ? -1 : 1;
            for (int k = 0; k < 8; ++k) {
                const int ix = static_cast<int>(cx) + ((k & 1) ? ox : 0), iy = static_cast<int>(cy) + ((k & 2) ? oy : 0),
                          iz = static_cast<int>(cz) + ((k & 4) ? oz : 0);
                const std::uint32_t h = Hash(static_cast<std::uint32_t>(ix), static_cast<std::uint32_t>(iy),
                                             static_cast<std::uint32_t>(iz), look.seed ^ L.salt);
                // Density is the share of cells that hold a star, so 0.14 leaves 86 of 100 cells
                // empty.
                if (Unit(h) > L.density) continue;
                // The star is placed in the middle 70 percent of its cell along each axis and then
                // moved onto the unit sphere.
                const V3 centre = Normalize(V3{static_cast<float>(ix) + 0.15f + 0.7f * Unit(Hash(h, 1)),
                                               static_cast<float>(iy) + 0.15f + 0.7f * Unit(Hash(h, 2)),
                                               static_cast<float>(iz) + 0.15f + 0.7f * Unit(Hash(h, 3))});
                const V3 dd = d - centre;
                const float r2 = Dot(dd, dd);
                // Beyond four sigma the dot has fallen to about 0.0003 of its peak, too little to
                // matter.
                if (r2 > 16 * sigma * sigma) continue;
                // The seventh power makes bright stars rare: a draw of 0.5 adds 0.008, one of 0.9
                // adds 0.48. The 0.04 keeps the faintest from being black.
                const float b = L.bright * (0.04f + std::pow(Unit(Hash(h, 4)), 7.f));
                const float tint = Unit(Hash(h, 5));
                const V3 colour = tint < 0.3f ? V3{0.75f, 0.82f, 1.0f} : tint > 0.85f ? V3{1.0f, 0.85f, 0.65f} : V3{1, 1, 1};
                out += colour * (b * std::exp(-r2 / (2 * sigma * sigma)));
            }
        }
        return out;
    }

    // Cloud cover and colour in a direction at a time.
    float Cloud(V3 d, float t, V3& colour) const {
        // Colour is left unset whenever the result is 0. The height limit also keeps the division
        // below from blowing up at the horizon.
        if (look.clouds <= 0 || d.y < 0.012f) return 0;
        const float inv = 1 / d.y;
        // Projects the direction onto a flat layer overhead, one tile spanning 7 layer heights, so
        // clouds shrink and crowd together towards the horizon.
        const float u = d.x * inv / 7, v = d.z * inv / 7;
        const float phase = t / loop;
        // The drift is a whole number of tiles per loop. With a 60 second loop the first rate
        // gives 0.24, which Cycles lifts to 1, so the layer ends one full tile on, where it looks
        // the same as at the start.
        const float du = Cycles(0.004f, loop) * phase, dv = Cycles(0.002f, loop) * phase;
        const float detail = 0.32f * cloudB.At(u * 3.1f - dv * 2, v * 3.1f + du);
        const float n = 0.68f * cloudA.At(u + du, v + dv) + detail;
        // More cloud means a lower threshold: cover 0.5 starts clouds at noise 0.5, cover 1
        // already at 0.275.
        const float low = 0.5f + (0.5f - look.clouds) * 0.45f;
        const float density = Smooth(low, low + 0.18f, n) * Smooth(0.012f, 0.14f, d.y);
        if (density <= 0.001f) return 0;
        // Lit on the side that faces the light: compare with the noise a little towards it.
        const float lx = pal.lightDir.x, lz = pal.lightDir.z, ll = std::sqrt(lx * lx + lz * lz) + 1e-4f;
        // The same detail term is used in both samples and cancels out, so only the large shapes
        // decide the shading. Noise that thins out towards the light gives a positive difference
        // and a brighter side.
        const float n2 = 0.68f * cloudA.At(u + du + lx / ll * 0.012f, v + dv + lz / ll * 0.012f) + detail;
        const float lit = Clamp01(0.55f + (n - n2) * 9 - density * 0.25f);
        V3 c = Mix(pal.cloudShade, pal.cloudLit, lit);
        const float s = std::max(0.f, Dot(d, pal.lightDir));
        const float s2 = s * s, s8 = s2 * s2 * s2 * s2;
        // Thin cloud near the sun or moon lets more of its light through than thick cloud.
        c += pal.lightColour * (pal.glow * 0.05f * s8 * (1 - density));
        c = Mix(c, pal.horizon, (1 - Smooth(0.0f, 0.4f, d.y)) * 0.7f);
        colour = c;
        return density * (look.rain ? 0.95f : 0.9f);
    }

    // Light to add for one direction, black outside 2 to 85 degrees of elevation.
    V3 Aurora(float azimuth, float e, float t) const {
        if (e < Radians(2) || e > Radians(85)) return {0, 0, 0};
        const float turns = azimuth / TwoPi + 0.5f, phase = t / loop;
        // Full strength within 50 degrees of straight ahead, fading to nothing by 130, so the sky
        // behind stays dark.
        const float front = Smooth(Radians(130), Radians(50), std::fabs(azimuth));
        if (front <= 0) return {0, 0, 0};
        const float base = Radians(9) + Radians(8) * auroraBase.At(turns + 0.03f * std::sin(TwoPi * phase));
        // Three whole tiles go round the circle here, and forty for the rays below, so the curtain
        // joins up where the azimuth wraps.
        const float curtain = std::pow(cloudA.At(turns * 3 + phase * Cycles(0.01f, loop), 0.31f + 0.05f * std::sin(TwoPi * phase)), 2.f);
        const float rays = 0.55f + 0.45f * fine.At(turns * 40 + phase * Cycles(0.02f, loop), 0.5f);
        const float x = e - base;
        // The lower edge is sharp, fading within about a degree below base, while the light above
        // it dies off over some 13 degrees with an extra bright hem at the bottom.
        const float v = x < 0 ? std::exp(x / Radians(1.0f)) : std::exp(-x / Radians(13)) * (1 + 0.6f * std::exp(-x / Radians(2.5f)));
        const V3 colour = Mix(V3{0.1f, 1.0f, 0.45f}, V3{0.55f, 0.2f, 0.85f}, Smooth(0, Radians(28), x));
        return colour * (1.6f * curtain * rays * v * front);
    }

    // ---- the ground and the water ----

    V3 GroundColour(const Pixel& p) const {
        const float x = p.px, z = p.pz, dist = p.dist;
        // Weights for the finer patterns. They fade with distance, because detail smaller than a
        // pixel would turn into speckle.
        const float near = std::exp(-dist / 10), mid = std::exp(-dist / 70);
        const float broad = ground.At(x / 90, z / 90);
        const float medium = ground.At(x / 9 + 0.3f, z / 9 + 0.7f);
        const float small = fine.At(x / 1.2f, z / 1.2f);
        const float shore = p.shore;
        V3 albedo;
        // Each pattern is centred on zero before weighting, so vary brightens and darkens about
        // the plain colour applied later as 1 + vary.
        float vary = 0.5f * (broad - 0.5f) + 0.35f * mid * (medium - 0.5f) + 0.3f * near * (small - 0.5f);
        if (look.land == Land::Dunes) {
            albedo = Rgb(0xd2a06a);
            // Wind ripples about 2.9 metres apart, bent by the medium noise so that they do not
            // run dead straight.
            vary += 0.08f * near * std::sin(x * 2.2f + medium * 6);
        } else if (look.snow) {
            albedo = Rgb(0xdfe7f1);
            vary *= 0.4f;
        } else if (look.land == Land::Forest) {
            albedo = Mix(Rgb(0x3a2f22), Rgb(0x34492a), Smooth(0.3f, 0.8f, medium));
            vary *= 0.6f;
        } else {
            albedo = Mix(Mix(Rgb(0x46682f), Rgb(0x64783a), broad), Rgb(0x85824e), 0.5f * Smooth(0.62f, 0.8f, medium));
        }
        if (look.beach && look.water != Water::None) {
            // Dry sand up the beach, darker wet sand by the water line, grass further back.
            const V3 sand = Mix(Rgb(0xd9c59a), Rgb(0xa8926c), Smooth(-4, 0, shore));
            // Shore is negative on the land side, so sand is complete from the water line to 12
            // metres inland and gone by 22.
            albedo = Mix(albedo, sand, Smooth(-22, -12, shore));
            vary *= 0.6f;
        } else if (look.water != Water::None) {
            albedo = Mix(albedo, Rgb(0x6b6450), Smooth(-2.5f, 0, shore));  // a muddy bank
        }
        albedo = albedo * (1 + vary);
        // Little colour is visible in weak light, so night ground moves 65 percent of the way to
        // its own grey.
        if (look.light == Daylight::Night) albedo = Mix(albedo, V3{1, 1, 1} * ((albedo.x + albedo.y + albedo.z) / 3), 0.65f);
        if (look.flowers && dist < 30) {
            const float cs = 0.3f;
            const float gx = std::floor(x / cs), gz = std::floor(z / cs);
            const std::uint32_t h = Hash(static_cast<std::uint32_t>(static_cast<int>(gx)), static_cast<std::uint32_t>(static_cast<int>(gz)), look.seed ^ 0xf10U);
            if (Unit(h) < 0.22f) {
                // The flower stays at least 0.06 metres from the edges of its 0.3 metre cell, more
                // than its radius of 0.028, so looking in the pixel's own cell is enough.
                const float fx = (gx + 0.2f + 0.6f * Unit(Hash(h, 1))) * cs, fz = (gz + 0.2f + 0.6f * Unit(Hash(h, 2))) * cs;
                const float r = std::hypot(x - fx, z - fz);
                const float foot = dist * pixel / std::max(-p.dir.y, 0.05f);
                // The edge is softened over the length of ground one pixel covers, and flowers
                // fade with distance instead of stopping hard at 30 metres.
                const float a = Clamp01((0.028f - r) / std::max(foot, 0.004f) + 0.5f) * std::exp(-dist / 12);
                const float kind = Unit(Hash(h, 3));
                const V3 petal = kind < 0.45f ? Rgb(0xf0d24a) : kind < 0.75f ? Rgb(0xf3efe6) : Rgb(0x9a6ad6);
                albedo = Mix(albedo, petal, a);
            }
        }
        // The ground rolls a little (dunes a lot): broad swells lit on the side facing the light.
        float gu, gv;
        // The slope comes per tile, and a tile is 120 metres here, so it is divided by 120 before
        // it tilts the normal.
        ground.Slope(x / 120, z / 120, gu, gv);
        const float roll = look.land == Land::Dunes ? 0.09f : 0.025f;
        const V3 n = Normalize(V3{-gu / 120 * roll * 40, 1, -gv / 120 * roll * 40});
        const float sun = std::max(Dot(n, pal.lightDir), 0.f);
        V3 c = albedo * (pal.ambient * (0.7f + 0.3f * n.y) + pal.direct * (0.15f + 0.85f * sun));
        // At a distance equal to hazeMetres about 75 percent of the colour is haze.
        return Mix(c, pal.haze, Clamp01(1 - std::exp(-dist / pal.hazeMetres * 1.4f)));
    }

    // The z of the water line at a given x; water lies beyond it. The curve term is zero at x = 0,
    // so shoreBase holds straight ahead, and at x = 30 it pulls a lake's line back by about 14
    // metres. Three sines phased by the seed make it irregular.
    float Shore(float x) const {
        const float k = Unit(look.seed) * 6;
        // A lake or a bay curves round the viewer; a sea beach runs straight across.
        const float round = look.water == Water::Sea ? 0.f : 0.55f * std::sqrt(x * x + 16) - 2.2f;
        return shoreBase - round + 1.4f * std::sin(x * 0.19f + k) + 0.8f * std::sin(x * 0.47f + 2 * k) + 0.5f * std::sin(x * 1.1f + k);
    }

    // Sky, clouds and land seen in a direction (what water reflects).
    V3 Above(V3 d, float t, const CloudGrid* grid) const {
        V3 c = Sky(d);
        if (look.light == Daylight::Night) c += NightSky(d);
        const float el = std::asin(std::clamp(d.y, -1.f, 1.f)), az = std::atan2(d.x, d.z);
        if (look.aurora) c += Aurora(az, el, t);
        V3 cc;
        // Without a grid, as in flat views, the clouds are worked out directly for this one
        // direction.
        const float a = grid ? grid->Sample(az, el, cc) : Cloud(d, t, cc);
        if (a > 0) c = Mix(c, cc, a);
        V3 lc;
        // Sampled with twice the pixel size, which softens the land's outline in the reflection.
        const float la = terrain.At(az, el, pixel * 2, lc);
        if (la > 0) c = Mix(c, lc * 0.85f, la);
        return c;
    }

    // Two scrolling wave patterns tilt the surface normal, the view is mirrored about it, and the
    // sky, clouds and land seen that way are blended with the water's own colour. Surf and haze go
    // on top. It relies on p being a ground pixel with its position filled in.
    V3 WaterColour(const Pixel& p, float t, const CloudGrid* grid) const {
        const float phase = t / loop;
        const float foot = p.dist * pixel / std::max(-p.dir.y, 0.02f);  // metres a pixel spans
        // Two swells moving different ways, and fine ripples that fade where a pixel is larger.
        float sx = 0, sz = 0, du, dv;
        const float calm = look.water == Water::Lake ? 0.3f : look.water == Water::Bay ? 0.6f : 1.0f;
        // Waves flatten with distance, to half their height at 400 metres.
        const float swell = 0.13f * calm / (1 + p.dist / 400);
        // The pattern repeats every 26 metres and moves by whole tiles per loop. Its slope is per
        // tile, hence the division by 26 in the lines that follow.
        waves.Slope(p.px / 26 + Cycles(0.012f, loop) * phase, p.pz / 26 + Cycles(0.008f, loop) * phase, du, dv);
        sx += du / 26 * swell;
        sz += dv / 26 * swell;
        // Ripples are full while a pixel spans up to 0.3 metres and gone at 1.8, where they would
        // only sparkle.
        const float ripple = Clamp01(1.2f - foot / 1.5f);
        if (ripple > 0) {
            waves.Slope(p.px / 5 - Cycles(0.03f, loop) * phase, p.pz / 5 + Cycles(0.045f, loop) * phase, du, dv);
            sx += du / 5 * 0.03f * ripple * calm;
            sz += dv / 5 * 0.03f * ripple * calm;
        }
        const V3 n = Normalize(V3{-sx, 1, -sz});
        V3 r = p.dir - n * (2 * Dot(p.dir, n));
        // A tilted wave could mirror the view downwards, where there is nothing to reflect, so the
        // ray is kept just above the horizon.
        if (r.y < 0.004f) r.y = 0.004f;
        r = Normalize(r);
        const float cosi = std::clamp(-Dot(p.dir, n), 0.f, 1.f);
        const float m = 1 - cosi, m2 = m * m;
        // Schlick's approximation: looking straight down reflects 2 percent, while a grazing view
        // far out reflects nearly everything.
        const float fresnel = 0.02f + 0.98f * m2 * m2 * m;
        const V3 reflected = Above(r, t, grid);
        V3 deep = pal.waterDeep * (0.6f + 0.6f * (pal.ambient.x + pal.ambient.y + pal.ambient.z) / 3);
        const float shore = p.shore;
        // Off a beach the sandy bottom shows through at the edge and gives way to deep water over
        // 9 metres.
        if (look.beach) deep = Mix(Rgb(0x8a8a68) * (pal.ambient + pal.direct * 0.6f), deep, Smooth(0, 9, shore));
        V3 c = deep * (1 - fresnel) + reflected * fresnel;
        if (look.water == Water::Sea || look.water == Water::Bay) {
            // Surf running up the beach and drawing back.
            const float run = 0.7f + 0.6f * std::sin(TwoPi * Cycles(0.09f, loop) * phase + p.px * 0.05f);
            // Distance from the moving front of the surf, whose run swings between 0.1 and 1.3
            // metres. Foam lies from 0.3 metres on its land side to 1.6 on its water side.
            const float q = shore - run;
            if (q < 1.6f && q > -0.3f) {
                const float froth = fine.At(p.px / 2.5f + phase * Cycles(0.02f, loop), p.pz / 2.5f);
                const float f = Smooth(-0.3f, 0.1f, q) * Smooth(1.6f, 0.2f, q) * Smooth(0.45f, 0.7f, froth);
                c = Mix(c, (pal.ambient + pal.direct) * 0.85f, f * 0.55f);
            }
        }
        return Mix(c, pal.haze, Clamp01(1 - std::exp(-p.dist / pal.hazeMetres * 0.6f)));
    }

    // ---- features ----

    void Features() {
        // Runs before Prepare, which allocates the balloon and orb layers only if these lists are
        // not empty. Each spot is azimuth, elevation and radius, in degrees.
        if (look.balloons) {
            const float spots[][3] = {{-24, 14, 4.2f}, {18, 24, 2.6f}, {47, 9, 1.7f}, {-60, 20, 1.2f}};
            const unsigned colours[][2] = {{0xd8352c, 0xf2c230}, {0x2d6fd0, 0xf3f0ea}, {0xe8722a, 0x7b3fa8}, {0x2e9a66, 0xf2e35a}};
            for (int i = 0; i < 4; ++i)
                balloons.push_back({FromAngles(Radians(spots[i][0]), Radians(spots[i][1])), Radians(spots[i][2]),
                                    Rgb(colours[i][0]), Rgb(colours[i][1])});
        }
        if (look.orbs) {
            const float spots[][3] = {{-28, 12, 2.2f}, {-12, 22, 1.8f}, {4, 14, 2.6f}, {20, 25, 1.7f}, {33, 10, 2.0f}};
            for (int i = 0; i < 5; ++i)
                orbs.push_back({FromAngles(Radians(spots[i][0]), Radians(spots[i][1])), Radians(spots[i][2]),
                                i % 2 ? V3{1.0f, 0.78f, 0.4f} : V3{0.55f, 0.85f, 1.0f}});
        }
    }

    // Returns cover and sets colour only when that is above 0. The envelope is tried first, so it
    // hides the basket and ropes where they meet.
    float BalloonAt(const Balloon& b, V3 d, V3& colour) const {
        // Rejects directions more than about 26 degrees away. That leaves ample room for the
        // largest balloon and also rules out the opposite side of the sky, where the flat
        // coordinates below would match again.
        if (Dot(d, b.centre) < 0.9f) return 0;
        const V3 right = Normalize(Cross(V3{0, 1, 0}, b.centre)), up = Cross(b.centre, right);
        const float u = Dot(d, right) / b.radius, v = Dot(d, up) / b.radius;
        // One pixel measured in balloon radii, the unit of u and v, so that outlines are softened
        // over a pixel at any balloon size.
        const float edge = pixel / b.radius;
        // The envelope: round above, narrowing to the mouth; the basket hangs below it.
        const float width = v >= 0 ? std::sqrt(std::max(0.f, 1 - v * v / 1.1f))
                                   : Mix(0.2f, 1.f, std::sqrt(std::max(0.f, 1 - std::pow(v / 1.3f, 2.f))));
        float cover = v > -1.3f && v < 1.05f ? Clamp01((width - std::fabs(u)) / edge + 0.5f) * Clamp01((1.05f - v) / edge + 0.5f) : 0;
        const float basket = Clamp01((0.15f - std::fabs(u)) / edge + 0.5f) * Clamp01((v + 1.62f) / edge + 0.5f) * Clamp01((-1.42f - v) / edge + 0.5f);
        const float ropes = (v < -1.25f && v > -1.45f) ? Clamp01((0.025f - std::fabs(std::fabs(u) - 0.14f)) / edge + 0.5f) : 0;
        const V3 light = pal.ambient + pal.direct * 1.2f;
        if (cover > 0) {
            // How far the envelope bulges towards the viewer: 1 on its centre line, 0 at its
            // sides.
            const float z = std::sqrt(std::max(0.f, 1 - u * u / std::max(width * width, 1e-3f)));
            const V3 normal = Normalize(right * (u / std::max(width, 0.2f)) + up * (v * 0.4f) - b.centre * z);
            const float lambert = std::max(0.f, Dot(normal, pal.lightDir));
            // Splits the visible half into ten upright stripes by angle round the envelope, so
            // they narrow towards the sides as on a round body.
            const float gore = std::floor((std::atan2(u / std::max(width, 0.2f), z) / Pi + 0.5f) * 10);
            const V3 albedo = static_cast<int>(gore) % 2 ? b.a : b.b;
            colour = albedo * (pal.ambient * (0.55f + 0.45f * z) + pal.direct * (0.2f + 1.1f * lambert));
            return cover;
        }
        if (basket > 0) {
            colour = Rgb(0x6b4a2a) * light;
            return basket;
        }
        if (ropes > 0) {
            colour = Rgb(0x3a3028) * light;
            return ropes * 0.8f;
        }
        return 0;
    }

    // Orbs add light and hide nothing, so overlapping ones simply sum. Each is a solid core with a
    // pixel-soft rim, a close halo and a faint wide one.
    V3 OrbGlow(V3 d) const {
        V3 g{0, 0, 0};
        for (const Orb& o : orbs) {
            const float angle = std::sqrt(std::max(0.f, 2 * (1 - Dot(d, o.centre))));
            const float x = angle / o.radius;
            const float core = Clamp01((1 - x) * o.radius / pixel + 0.5f);
            g += o.colour * (1.6f * core * (0.8f + 0.2f * (1 - x * x)) + 0.45f * std::exp(-x * x / 2.5f) + 0.1f * std::exp(-x / 3));
        }
        return g;
    }

    V3 Fire(const Pixel& p, float t) const {
        // A fire on the ground ahead: flames, the logs under them, sparks rising.
        const float dist = fireAt.z;
        const float da = Wrap(p.azimuth);
        // Skips directions that neither flames nor sparks reach, which spares most pixels the
        // 24-spark loop.
        if (std::fabs(da) > 0.4f || p.elevation > 0.1f || p.elevation < -0.6f) return {0, 0, 0};
        // Meets the view ray with an upright plane at the fire's distance; x is metres sideways
        // and h metres above the ground.
        const float x = dist * std::tan(da);
        const float h = Terrain::EyeHeight + dist * std::tan(p.elevation);
        const float phase = t / loop;
        V3 c{0, 0, 0};
        const float y = h / 1.2f;
        if (y > -0.05f && y < 1.2f && std::fabs(x) < 0.7f) {
            // Scaled by y, so the base stays in place while the tips sway. Subtracting the phase
            // makes the pattern climb.
            const float sway = (fine.At(y * 0.6f - phase * Cycles(1.2f, loop), 0.2f) - 0.5f) * 0.5f * y;
            const float xs = (x / 0.55f) + sway;
            const float tongues = 0.65f + 0.6f * fine.At(xs * 0.35f + 0.5f, y * 0.5f - phase * Cycles(1.6f, loop));
            // Half-width of the flame at this height, narrowing to nothing at the tip and closed
            // off just below the ground.
            const float r = std::pow(Clamp01(1 - y), 0.7f) * tongues * Smooth(-0.05f, 0.08f, y);
            const float soft = pixel * dist / 0.55f + 0.08f;
            const float flame = Clamp01((r - std::fabs(xs)) / soft);
            const float hot = Clamp01(1 - std::fabs(xs) / std::max(r, 0.05f)) * Clamp01(1 - y * 1.1f);
            c += Mix(V3{1.0f, 0.22f, 0.04f}, V3{1.0f, 0.82f, 0.42f}, hot) * (flame * (2.2f + 2.5f * hot));
        }
        for (int i = 0; i < 24; ++i) {
            const std::uint32_t s = Hash(static_cast<std::uint32_t>(i), look.seed ^ 0x5b4U);
            // Each spark rises a whole number of times per loop from its own starting point. Its
            // light falls to zero as life nears 1, so the jump back to the bottom is not seen.
            const float life = std::fmod(Unit(s) + phase * Cycles(0.45f + 0.3f * Unit(Hash(s, 1)), loop), 1.f);
            const float sx = (Unit(Hash(s, 2)) - 0.5f) * 0.5f + 0.25f * std::sin(life * 5 + Unit(Hash(s, 3)) * 6) * life;
            const float sy = 0.4f + life * 2.2f;
            const float d2 = (x - sx) * (x - sx) + (h - sy) * (h - sy);
            // At least a pixel wide, so that sparks do not drop out between pixels at low
            // resolution.
            const float size = 0.012f + pixel * dist;
            c += V3{1.0f, 0.55f, 0.15f} * (1.5f * (1 - life) * std::exp(-d2 / (size * size)));
        }
        return c;
    }

    // ---- per pixel, once ----

    void Prepare() {
        // Expects the view numbers, shoreBase and the feature lists to be ready. It sizes the
        // layers before the threads start, since the rows then write straight into them.
        pixels.resize(static_cast<std::size_t>(width) * height);
        if (view.equirect && look.clouds > 0) {
            // The grid covers 360 by 90 degrees, so a quarter of its width gives square cells. A
            // frame 4096 wide uses a grid of 2048 by 512.
            gridW = std::max(512, width / 2);
            gridH = std::max(16, gridW / 4);
            gridDirs.resize(static_cast<std::size_t>(gridW) * gridH);
            for (int y = 0; y < gridH; ++y)
                for (int x = 0; x < gridW; ++x)
                    gridDirs[static_cast<std::size_t>(y) * gridW + x] =
                        FromAngles((static_cast<float>(x) + 0.5f) / static_cast<float>(gridW) * TwoPi - Pi,
                                   (Pi / 2) * (1 - static_cast<float>(y) / static_cast<float>(gridH - 1)));
        }
        dither.resize(pixels.size());
        if (!balloons.empty()) {
            overC.assign(pixels.size(), V3{});
            overA.assign(pixels.size(), 0.f);
        }
        if (!orbs.empty()) glow.assign(pixels.size(), V3{});
        // Each row writes only its own elements of the arrays, so the threads need no lock.
        Parallel([&](int y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                Pixel& p = pixels[i];
                p.dir = Direction(static_cast<float>(x), static_cast<float>(y));
                p.azimuth = std::atan2(p.dir.x, p.dir.z);
                p.elevation = std::asin(std::clamp(p.dir.y, -1.f, 1.f));
                // Two uniform numbers summed give a triangular spread between -0.6 and 0.6 of a
                // display step. It depends on position alone, so still areas do not shimmer from
                // frame to frame.
                dither[i] = (Unit(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 0x9dU)) +
                             Unit(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 0x9eU)) - 1) * 0.6f;
                p.landA = terrain.At(p.azimuth, p.elevation, pixel, p.land);
                if (look.rain) RainCells(p);
                const bool night = look.light == Daylight::Night;
                // Space has no ground, so even rays pointing down are sky there.
                if (p.dir.y >= 0 || look.land == Land::Space) {
                    p.kind = KSky;
                    p.still = Sky(p.dir);
                    if (night) {
                        p.still += NightSky(p.dir);
                        if (p.landA < 1) p.star = Star(p.dir);
                        p.starPhase = Unit(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 0x7U)) * TwoPi;
                    }
                } else {
                    // Stretches the ray until it has dropped by the eye height, which is where it
                    // meets the flat ground. Only rays with negative y get here, so the division
                    // is by a positive number.
                    const float k = Terrain::EyeHeight / -p.dir.y;
                    p.px = p.dir.x * k;
                    p.pz = p.dir.z * k;
                    p.dist = std::sqrt(p.px * p.px + p.pz * p.pz);
                    p.shore = p.pz - Shore(p.px);
                    p.kind = KGround;
                    p.still = GroundColour(p);
                    if (look.water != Water::None) {
                        const float foot = p.dist * pixel / std::max(-p.dir.y, 0.02f);
                        // Half water exactly on the line, blending over the length of ground one
                        // pixel covers, so the shoreline is not jagged.
                        p.waterA = Clamp01(p.shore / std::max(foot, 0.01f) + 0.5f);
                        if (p.waterA > 0) p.kind = KWater;
                    }
                }
                if (!balloons.empty()) {
                    V3 c{0, 0, 0};
                    float a = 0;
                    for (const Balloon& b : balloons) {
                        V3 bc;
                        const float ba = BalloonAt(b, p.dir, bc);
                        if (ba > 0) {
                            // Here c holds colour already multiplied by cover, and later balloons
                            // are laid over earlier ones.
                            c = c * (1 - ba) + bc * ba;
                            a = a + ba * (1 - a);
                        }
                    }
                    overA[i] = a;
                    // Divides the cover back out, because Frame multiplies by it again when
                    // mixing.
                    overC[i] = a > 0 ? c * (1 / a) : c;
                }
                if (!orbs.empty()) glow[i] = OrbGlow(p.dir);
            }
        });
        // Land that covers a pixel, and ground without water, do not change from frame to
        // frame (unless weather or a fire moves over them).
        fixed.assign(pixels.size(), false);
        fixedRgb.assign(pixels.size() * 3, 0);
        // Any of these can change a pixel that would otherwise be still, or are layers the stored
        // bytes below leave out, so no pixel is marked and each frame draws them all.
        if (look.rain || look.fog || look.fire || !balloons.empty() || !orbs.empty()) return;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const Pixel& p = pixels[i];
            if (p.landA < 0.999f && !(p.kind == KGround)) continue;
            // Has to match the path through Frame: the same land mix, exposure and dither, or a
            // marked pixel would differ visibly from its neighbours.
            const V3 c = (p.landA < 0.999f ? Mix(p.still, p.land, p.landA) : p.land) * pal.exposure;
            fixed[i] = true;
            fixedRgb[i * 3 + 0] = Encode(c.x, dither[i]);
            fixedRgb[i * 3 + 1] = Encode(c.y, dither[i]);
            fixedRgb[i * 3 + 2] = Encode(c.z, dither[i]);
        }
    }

    template <class F>
    void Parallel(F&& rows) const { ParallelRows(height, rows); }

    // Calls rows once for each index below count and returns when all are done. Rows run at the
    // same time, so the callback may write only to what belongs to its row.
    template <class F>
    void ParallelRows(int count, F&& rows) const {
        const int n = std::min(threads, count);
        if (n <= 1) {
            for (int y = 0; y < count; ++y) rows(y);
            return;
        }
        std::vector<std::thread> pool;
        // Rows are dealt out in turn: with four threads, thread 1 takes 1, 5, 9 and so on. That
        // spreads costly bands such as water evenly. The index k is captured by value because the
        // loop goes on changing it.
        for (int k = 0; k < n; ++k)
            pool.emplace_back([&, k] {
                for (int y = k; y < count; y += n) rows(y);
            });
        for (auto& th : pool) th.join();
    }

    // ---- per frame ----

    void Frame(float t, std::uint8_t* rgb) const {
        // Any time is accepted and brought into the loop, negative ones included; a time equal to
        // loop gives the first frame again. The buffer must hold three bytes for each pixel, row
        // by row.
        t = std::fmod(t, loop);
        if (t < 0) t += loop;
        const float phase = t / loop;
        const float twinkle = TwoPi * Cycles(0.4f, loop) * phase;
        std::vector<float> heads[2];
        if (look.rain) RainHeads(phase, heads);
        CloudGrid clouds;
        const CloudGrid* grid = nullptr;
        if (!gridDirs.empty()) {
            clouds.w = gridW;
            clouds.h = gridH;
            clouds.a.assign(gridDirs.size(), 0.f);
            clouds.c.assign(gridDirs.size(), V3{});
            const int rows = gridH;
            // Finished before the pixel pass starts, since sky and water pixels both read the
            // grid.
            ParallelRows(rows, [&](int y) {
                for (int x = 0; x < gridW; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * gridW + x;
                    V3 cc;
                    const float a = Cloud(gridDirs[i], t, cc);
                    clouds.a[i] = a;
                    clouds.c[i] = cc * a;
                }
            });
            grid = &clouds;
        }
        const float flicker = 0.85f + 0.1f * std::sin(TwoPi * Cycles(2.3f, loop) * phase) + 0.05f * std::sin(TwoPi * Cycles(5.1f, loop) * phase);
        Parallel([&](int y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * width + x;
                if (fixed[i]) {
                    rgb[i * 3 + 0] = fixedRgb[i * 3 + 0];
                    rgb[i * 3 + 1] = fixedRgb[i * 3 + 1];
                    rgb[i * 3 + 2] = fixedRgb[i * 3 + 2];
                    continue;
                }
                const Pixel& p = pixels[i];
                V3 c = p.land;
                // Where land covers the pixel completely, nothing behind it is worked out.
                if (p.landA < 0.999f) {
                    V3 back = p.still;
                    if (p.kind == KSky) {
                        if (look.aurora) back += Aurora(p.azimuth, p.elevation, t);
                        V3 cc;
                        const float ca = grid ? grid->Sample(p.azimuth, p.elevation, cc) : Cloud(p.dir, t, cc);
                        // All stars share one twinkle rate and differ in phase, varying between
                        // 0.44 and 1 of their light; cloud dims them.
                        back += p.star * ((0.72f + 0.28f * std::sin(p.starPhase + twinkle)) * (1 - ca));
                        if (ca > 0) back = Mix(back, cc, ca);
                    } else if (p.kind == KWater) {
                        back = Mix(back, WaterColour(p, t, grid), p.waterA);
                    }
                    // Firelight on the ground, falling off with the square of the distance from
                    // the fire and cut at 9 metres from the viewer.
                    if (look.fire && p.kind != KSky && p.dist < 9) {
                        const float dx = p.px - fireAt.x, dz = p.pz - fireAt.z;
                        back += V3{1.0f, 0.45f, 0.15f} * (0.35f * flicker / (1 + (dx * dx + dz * dz) * 0.9f));
                    }
                    c = Mix(back, p.land, p.landA);
                }
                if (look.fog && std::fabs(p.elevation) < Radians(25)) {
                    // Densest at the horizon and gone 25 degrees above or below it. Four whole
                    // tiles go round the circle, so the bank has no seam.
                    const float bank = Smooth(Radians(25), 0, std::fabs(p.elevation)) *
                                       (0.45f + 0.55f * cloudB.At(p.azimuth / TwoPi * 4 + phase * Cycles(0.006f, loop), p.elevation * 2.5f));
                    c = Mix(c, pal.haze, bank * 0.55f);
                }
                // Laid on after the fog, so balloons stay clear of it.
                if (!overA.empty() && overA[i] > 0) c = Mix(c, overC[i], overA[i]);
                if (!glow.empty()) c += glow[i] * (0.9f + 0.1f * std::sin(TwoPi * Cycles(0.25f, loop) * phase + x * 0.0f));
                if (look.fire) c += Fire(p, t);
                if (look.rain) c = Rain(p, c, heads);
                c = c * pal.exposure;
                rgb[i * 3 + 0] = Encode(c.x, dither[i]);
                rgb[i * 3 + 1] = Encode(c.y, dither[i]);
                rgb[i * 3 + 2] = Encode(c.z, dither[i]);
            }
        });
    }

    // Rain: columns of streaks around the circle (a whole number of them, so no seam), two
    // drops falling in each, at two distances.
    struct RainLayer { int columns; float length, width, bright, speed; };
    // Lengths are in radians of elevation, widths a share of a column, speeds in falls per second.
    // The first layer reads as near rain, with long, bright, fast streaks in columns about half a
    // degree wide; the second as far rain, finer and dimmer.
    static constexpr RainLayer RainLayers[2] = {{700, 0.157f, 0.14f, 0.16f, 1.1f}, {1900, 0.07f, 0.2f, 0.09f, 0.8f}};

    void RainCells(Pixel& p) const {
        const float turns = p.azimuth / TwoPi + 0.5f;
        for (int L = 0; L < 2; ++L) {
            const float col = turns * static_cast<float>(RainLayers[L].columns);
            const float cell = std::floor(col);
            // An azimuth of exactly pi gives a full turn and a cell equal to columns; the
            // remainder brings it back to column 0.
            p.rainCell[L] = static_cast<std::uint32_t>(static_cast<int>(cell) % RainLayers[L].columns);
            // Full within a tenth of a column from the middle, then fading over the layer's width:
            // near streaks end 0.24 of a column out.
            p.rainAcross[L] = Smooth(RainLayers[L].width, 0, std::fabs(col - cell - 0.5f) - 0.1f);
        }
    }

    // Where each drop's head is at this moment, per layer and column.
    void RainHeads(float phase, std::vector<float> (&heads)[2]) const {
        // Done once per frame so that Rain only looks positions up. The two drops of a column sit
        // side by side, at cell * 2 and the entry after it.
        for (int L = 0; L < 2; ++L) {
            const RainLayer& r = RainLayers[L];
            heads[L].resize(static_cast<std::size_t>(r.columns) * 2);
            for (int cell = 0; cell < r.columns; ++cell) {
                const std::uint32_t h = Hash(static_cast<std::uint32_t>(cell), static_cast<std::uint32_t>(L), look.seed ^ 0x4a1U);
                for (int k = 0; k < 2; ++k) {
                    const float start = Unit(Hash(h, static_cast<std::uint32_t>(k)));
                    // Whole falls per loop bring each drop back to its start. In a 10 second loop
                    // a near drop falls 9 to 13 times.
                    const float fall = Frac(start + phase * Cycles(r.speed * (0.8f + 0.4f * Unit(Hash(h, 9 + k))), loop));
                    // A full fall runs from 75 degrees above the horizon to 75 below.
                    heads[L][static_cast<std::size_t>(cell) * 2 + k] = Radians(75) - fall * Radians(150);
                }
            }
        }
    }

    V3 Rain(const Pixel& p, V3 c, const std::vector<float> (&heads)[2]) const {
        if (std::fabs(p.elevation) > Radians(75)) return c;
        float streak = 0;
        for (int L = 0; L < 2; ++L) {
            if (p.rainAcross[L] <= 0) continue;
            for (int k = 0; k < 2; ++k) {
                // Position along the streak: 0 at the head, 1 at the tail above it. Brightness
                // drops towards the tail, so the drop seems to move down.
                const float v = (p.elevation - heads[L][p.rainCell[L] * 2 + k]) / RainLayers[L].length;
                if (v >= 0 && v <= 1) streak += (1 - v) * p.rainAcross[L] * RainLayers[L].bright;
            }
        }
        // Tinted by the horizon colour, so streaks are pale by day and dim at night.
        return c + (pal.horizon * 0.6f + V3{0.04f, 0.04f, 0.05f}) * streak;
    }
};

SceneRenderer::SceneRenderer(const Look& look, int width, int height, View view, float loopSeconds, int threads)
    : _impl(std::make_unique<Impl>(look, width, height, view, loopSeconds, threads)) {}

// Defined here because destroying the unique_ptr needs the complete Impl type.
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Render(float seconds, std::uint8_t* rgb) const { _impl->Frame(seconds, rgb); }

V3 SceneRenderer::Direction(int x, int y) const { return _impl->Direction(static_cast<float>(x), static_cast<float>(y)); }

}  // namespace demogen
