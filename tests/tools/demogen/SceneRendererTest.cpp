// The generated places are watched all around in a headset: no seam where the frame's
// left and right edges meet, no pinch or streaks at the poles, and a loop that closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "demogen/Look.h"
#include "demogen/Noise.h"
#include "demogen/SceneRenderer.h"

using namespace demogen;

namespace {

constexpr int W = 256, H = 128;

struct Frame {
    std::vector<std::uint8_t> rgb = std::vector<std::uint8_t>(W * H * 3);
    int At(int x, int y, int c) const { return rgb[(static_cast<std::size_t>(y) * W + x) * 3 + c]; }
};

Frame Render(const SceneRenderer& r, float t) {
    Frame f;
    r.Render(t, f.rgb.data());
    return f;
}

Look LookOf(const char* words) { return Look::FromWords(words, HashText(words)); }

int PixelStep(const Frame& f, int a, int b, int y) {
    int sum = 0;
    for (int c = 0; c < 3; ++c) sum += std::abs(f.At(a, y, c) - f.At(b, y, c));
    return sum;
}

long FrameDifference(const Frame& a, const Frame& b) {
    long sum = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
    return sum;
}

const char* const Places[] = {
    "Dawn Over the Lake Water Nature", "Alpine Meadow Mountains Nature", "Northern Lights Night Sky",
    "Tide Pools at Noon Beach Water",  "Rain in the Redwoods Nature Rain", "Desert Under Stars Night Sky Desert",
    "Harbour Fog Water",               "Hot-Air Balloon Ride at dawn",     "Fire Pit by the fire",
    "Body Scan space",
};

}  // namespace

TEST(SceneRenderer, TheLeftAndRightEdgesMeetWithoutASeam) {
    // A seam is a step between two neighbouring columns where the columns beside them do
    // not step: count such rows for every pair of columns. The pair across the edge must be
    // no more often like that than the worst pair inside the picture.
    auto step = [](const Frame& f, int a, int y) { return PixelStep(f, (a + W) % W, (a + 1 + W) % W, y); };
    for (const char* words : Places) {
        const SceneRenderer r(LookOf(words), W, H, View{}, 10, 2);
        const Frame f = Render(r, 3.3f);
        std::vector<int> lone(W, 0);
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y)
                if (step(f, x, y) > 2 * std::max(step(f, x - 1, y), step(f, x + 1, y)) + 24) ++lone[x];
        const int inside = *std::max_element(lone.begin(), lone.end() - 1);
        EXPECT_LE(lone[W - 1], inside) << words;
    }
}

TEST(Noise, RingsAndTilesRepeatWithoutAJump) {
    const RingNoise ring(5, 5, 7), ridged(900, 2, 7, true);
    for (const RingNoise* r : {&ring, &ridged}) {
        const float step = std::fabs(r->At(0.5f) - r->At(0.5f + 1e-4f));
        EXPECT_NEAR(r->At(0.99999f), r->At(0.f), step * 4 + 1e-4f);
    }
    const NoiseTile tile(64, 4, 4, 3);
    for (float v = 0; v < 1; v += 0.1f) {
        EXPECT_NEAR(tile.At(0.9999f, v), tile.At(0, v), 0.01f);
        EXPECT_NEAR(tile.At(v, 0.9999f), tile.At(v, 0), 0.01f);
        EXPECT_NEAR(tile.At(v + 3, -v), tile.At(v, 1 - v), 1e-5f);
    }
}

TEST(SceneRenderer, ThePolesAreOneColourAcrossTheRow) {
    // The top and bottom rows all look almost straight up or down, within a pixel of it:
    // about one colour (a cloud's edge may cross), not streaks of the whole sky.
    for (const char* words : {"Dawn Over the Lake Water Nature", "Alpine Meadow Mountains Nature",
                              "Tide Pools at Noon Beach Water", "Harbour Fog Water", "Quiet Bay Beach"}) {
        const SceneRenderer r(LookOf(words), W, H, View{}, 10, 2);
        const Frame f = Render(r, 1.7f);
        for (const int y : {0, H - 1})
            for (int c = 0; c < 3; ++c) {
                int lo = 255, hi = 0;
                for (int x = 0; x < W; ++x) {
                    lo = std::min(lo, f.At(x, y, c));
                    hi = std::max(hi, f.At(x, y, c));
                }
                EXPECT_LE(hi - lo, 40) << words << " row " << y << " channel " << c;
            }
    }
}

TEST(SceneRenderer, TheLastFrameLeadsBackToTheFirst) {
    const float loop = 6, step = 1.f / 24;
    for (const char* words : Places) {
        const SceneRenderer r(LookOf(words), W, H, View{}, loop, 2);
        const Frame first = Render(r, 0), second = Render(r, step), last = Render(r, loop - step);
        const long moving = FrameDifference(first, second);
        EXPECT_GT(moving, 0) << words << " does not move";
        // Looping from the last frame to the first is a step like any other.
        EXPECT_LE(FrameDifference(last, first), moving * 2 + 1000) << words;
    }
}

TEST(SceneRenderer, AFlatCameraSeesWhatTheSphereShowsAhead) {
    // The thumbnail camera and the 360° frame agree on where things are: the sun of a dawn
    // scene sits right of centre, low over the horizon, in both.
    const Look dawn = LookOf("Dawn Over the Lake Water Nature");
    const SceneRenderer sphere(dawn, 720, 360, View{}, 10, 2);
    View flat;
    flat.equirect = false;
    flat.fov = 90;
    const SceneRenderer camera(dawn, 320, 180, flat, 10, 2);
    auto brightest = [](const std::vector<std::uint8_t>& rgb, int w, int h) {
        int best = -1, bx = 0, by = 0;
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                if (p[0] + p[1] + p[2] > best) best = p[0] + p[1] + p[2], bx = x, by = y;
            }
        return std::pair{bx, by};
    };
    std::vector<std::uint8_t> a(720 * 360 * 3), b(320 * 180 * 3);
    sphere.Render(0, a.data());
    camera.Render(0, b.data());
    const auto [sx, sy] = brightest(a, 720, 360);
    const auto [cx, cy] = brightest(b, 320, 180);
    EXPECT_GT(sx, 360);
    EXPECT_LT(sx, 360 + 90);  // within 45 degrees right of ahead
    EXPECT_GT(cx, 160);
    EXPECT_GT(sy, 150);  // just above the horizon
    EXPECT_GT(cy, 60);
}

TEST(Look, ReadsThePlaceFromTheWords) {
    struct Case {
        const char* words;
        Daylight light;
        Land land;
        Water water;
    };
    const Case cases[] = {
        {"Dawn Over the Lake Water Nature", Daylight::Dawn, Land::Hills, Water::Lake},
        {"Alpine Meadow Mountains Nature", Daylight::Day, Land::Mountains, Water::None},
        {"Rain in the Redwoods Nature Rain", Daylight::Day, Land::Forest, Water::None},
        {"Desert Under Stars Night Sky Desert", Daylight::Night, Land::Dunes, Water::None},
        {"Harbour Fog Water", Daylight::Day, Land::Hills, Water::Bay},
        {"Tide Pools at Noon Beach Water", Daylight::Noon, Land::Hills, Water::Sea},
    };
    for (const Case& c : cases) {
        const Look k = LookOf(c.words);
        EXPECT_EQ(k.light, c.light) << c.words;
        EXPECT_EQ(k.land, c.land) << c.words;
        EXPECT_EQ(k.water, c.water) << c.words;
    }
    EXPECT_TRUE(LookOf("Rain in the Redwoods").rain);
    EXPECT_TRUE(LookOf("Harbour Fog").fog);
    EXPECT_TRUE(LookOf("Desert Under Stars").milkyWay);
    EXPECT_TRUE(LookOf("Northern Lights").aurora);
    EXPECT_TRUE(LookOf("Hot-Air Balloon Ride").balloons);
}
