// Pictures kept as YUV planes (video): the conversion to RGB on the CPU against known
// colours, and the GPU's drawing of them (on the sphere and the screen from the planes, in
// UI images through an RGBA copy) against the CPU's.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "GlContext.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/image/PicturePlanes.h"
#include "platform/image/Texture.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderers.h"
#include "platform/ui/Image.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiFixture.h"

using namespace lv;
using lv::test::Place;

namespace {

constexpr int kSize = 64;
using Rgb = std::array<int, 3>;

// Planes in vectors of their own, `pad` bytes beyond each row.
struct OwnedPlanes : PicturePlanes {
    // Owns the bytes that data[] points at. A plain copy of the struct would still point into the
    // first object's vectors, so pass it on by shared_ptr.
    std::vector<uint8_t> store[3];
    OwnedPlanes(int w, int h, int shiftX, int shiftY, int pad = 0) {
        width = w;
        height = h;
        chromaShiftX = shiftX;
        chromaShiftY = shiftY;
        for (int i = 0; i < 3; ++i) {
            // Width 8, shift 1 and pad 3 give strides of 11 for luma and 4 + 3 = 7 for chroma. The
            // plane sizes depend on the width, height and shifts, so those are set first.
            stride[i] = PlaneWidth(i) + pad;
            store[i].assign(static_cast<size_t>(stride[i]) * PlaneHeight(i), 0);
            data[i] = store[i].data();
        }
    }
    // Every pixel whose chroma block starts at (x, y) gets that Y, U, V.
    void Set(int x, int y, std::array<uint8_t, 3> yuv) {
        // With shifts of 1, pixels (2, 4) and (3, 5) have their own luma but write the same chroma
        // sample (1, 2), and the last write stays.
        store[0][static_cast<size_t>(y) * stride[0] + x] = yuv[0];
        for (int i = 1; i < 3; ++i)
            store[i][static_cast<size_t>(y >> chromaShiftY) * stride[i] + (x >> chromaShiftX)] = yuv[i];
    }
    void Fill(std::array<uint8_t, 3> yuv) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) Set(x, y, yuv);
    }
};

// Limited-range BT.601 of a colour, as an encoder would make it.
std::array<uint8_t, 3> Yuv601(Rgb c) {
    const double r = c[0] / 255.0, g = c[1] / 255.0, b = c[2] / 255.0;
    const double y = 0.299 * r + 0.587 * g + 0.114 * b;
    auto q = [](double v) { return static_cast<uint8_t>(std::lround(v)); };
    // 1.772 and 1.402 are 2 * (1 - 0.114) and 2 * (1 - 0.299), which bring the colour differences
    // to within 0.5 either way. Red has y = 0.299, so it becomes 16 + 65.5 = 81, 128 - 37.8 = 90
    // and 128 + 112 = 240.
    return {q(16 + 219 * y), q(128 + 224 * (b - y) / 1.772), q(128 + 224 * (r - y) / 1.402)};
}

std::shared_ptr<OwnedPlanes> Solid(std::array<uint8_t, 3> yuv, YuvMatrix m = YuvMatrix::Bt601, bool full = false,
                                   int w = 32, int h = 16, int shiftX = 1, int shiftY = 1, int pad = 0) {
    auto p = std::make_shared<OwnedPlanes>(w, h, shiftX, shiftY, pad);
    p->matrix = m;
    p->fullRange = full;
    p->Fill(yuv);
    return p;
}

TexturePtr AsTexture(std::shared_ptr<const PicturePlanes> planes) {
    auto t = std::make_shared<Texture>();
    t->width = planes->width;
    t->height = planes->height;
    // Moved last, since the size above is read through this pointer.
    t->planes = std::move(planes);
    t->name = "video";
    return t;
}

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

// Red, blue / green, yellow quadrants, top row first.
std::shared_ptr<OwnedPlanes> Quadrants(int w, int h, int shiftX, int shiftY, int pad) {
    auto p = std::make_shared<OwnedPlanes>(w, h, shiftX, shiftY, pad);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Half the width and half the height must be multiples of the chroma block, or one
            // block would span two colours. 48 by 32 with shifts of 2 works: 24 and 16 both divide
            // by 4.
            const bool right = x >= w / 2, bottom = y >= h / 2;
            p->Set(x, y, Yuv601(!bottom ? (right ? kBlue : kRed) : (right ? kYellow : kGreen)));
        }
    return p;
}

void ExpectNear(Rgb got, Rgb want, const std::string& where, int tolerance = 4) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[static_cast<size_t>(i)], want[static_cast<size_t>(i)], tolerance) << where << " channel " << i;
}

Rgb ToRgb(std::array<uint8_t, 3> c) { return {c[0], c[1], c[2]}; }

TEST(PicturePlanes, KnownColoursComeBackFromEveryMatrixAndRange) {
    struct Case { const char* name; std::array<uint8_t, 3> yuv; YuvMatrix m; bool full; Rgb want; };
    // A chroma of 128 means no colour, so the grey rows test the range alone: limited 126 gives
    // (126 - 16) * 255 / 219 = 128.1, full 128 stays 128.
    const Case cases[] = {
        {"black, limited", {16, 128, 128}, YuvMatrix::Bt601, false, {0, 0, 0}},
        {"white, limited", {235, 128, 128}, YuvMatrix::Bt601, false, {255, 255, 255}},
        {"grey, limited", {126, 128, 128}, YuvMatrix::Bt709, false, {128, 128, 128}},
        {"grey, full", {128, 128, 128}, YuvMatrix::Bt601, true, {128, 128, 128}},
        {"red, BT.601 limited", {81, 90, 240}, YuvMatrix::Bt601, false, kRed},
        {"red, BT.709 limited", {63, 102, 240}, YuvMatrix::Bt709, false, kRed},
        {"red, BT.2020 limited", {74, 97, 240}, YuvMatrix::Bt2020, false, kRed},
        {"red, BT.601 full", {76, 85, 255}, YuvMatrix::Bt601, true, kRed},
        {"blue, BT.709 limited", {32, 240, 118}, YuvMatrix::Bt709, false, kBlue},
    };
    for (const Case& c : cases) ExpectNear(ToRgb(Solid(c.yuv, c.m, c.full)->RgbAt(3, 3)), c.want, c.name, 3);

    // Each pixel takes the chroma of its own block; reads outside are clamped.
    const auto q = Quadrants(8, 8, 1, 1, 3);
    ExpectNear(ToRgb(q->RgbAt(1, 1)), kRed, "top left", 3);
    ExpectNear(ToRgb(q->RgbAt(6, 1)), kBlue, "top right", 3);
    ExpectNear(ToRgb(q->RgbAt(1, 6)), kGreen, "bottom left", 3);
    // (100, -5) becomes (7, 0), in the blue quadrant.
    ExpectNear(ToRgb(q->RgbAt(100, -5)), kBlue, "clamped to the top right", 3);
}

TEST(PicturePlanes, PlanesThatDoNotFitTheSizeAreNotValid) {
    auto p = Solid({16, 128, 128}, YuvMatrix::Bt601, false, 9, 5);  // odd sizes round the chroma up
    EXPECT_TRUE(p->Valid());
    EXPECT_EQ(p->PlaneWidth(1), 5);
    EXPECT_EQ(p->PlaneHeight(2), 3);
    // One byte short of the chroma width of 5. It is put back before the next check, so that the
    // null plane is the only thing wrong there.
    p->stride[1] = 4;
    EXPECT_FALSE(p->Valid());
    p->stride[1] = 5;
    p->data[2] = nullptr;
    EXPECT_FALSE(p->Valid());
    EXPECT_EQ(p->RgbAt(0, 0), (std::array<uint8_t, 3>{0, 0, 0}));
}

// Draws small scenes in a hidden window and compares pixels read back from it. A test builds its
// objects, calls Draw() to fill _frame, then asks At() for colours; a change to the scene shows
// only after another Draw(). The GL context is shared by the whole suite, while the engine is
// reset around each test.
class VideoTexturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowOptions o;
        o.width = o.height = kSize;
        o.hidden = true;
        o.title = "video texture test";
        if (!test::GlContext::Start(o, _why)) _why = _why.empty() ? "unknown reason" : _why;
        else _why.clear();
    }
    static void TearDownTestSuite() { test::GlContext::Stop(); }

    void SetUp() override {
        if (!Renderer::IsInitialized()) GTEST_SKIP() << "no GL context can be made here: " << _why;
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        Ui::SetScreenSize({kSize, kSize});
        Renderer::clearColor = Color::Black();
    }
    void TearDown() override { Engine::Reset(); }

    void Draw() {
        Ui::ForceLayout();
        std::string why;
        ASSERT_TRUE(Renderer::ReadFrame(_frame, &why)) << why;
    }
    // Canvas coordinates: origin lower left.
    Rgb At(int x, int y) const {
        // The frame's rows run from the top, so y is flipped: At(8, 8) reads row 55, byte (55 * 64
        // + 8) * 4 = 14112.
        const size_t i = (static_cast<size_t>(kSize - 1 - y) * kSize + static_cast<size_t>(x)) * 4;
        return {_frame.rgba[i], _frame.rgba[i + 1], _frame.rgba[i + 2]};
    }
    // A screen filling the view of a camera at the origin.
    static PlaneRenderer* Screen() {
        auto* cam = Object::Create("Camera")->AddComponent<Camera>();
        cam->fieldOfView = 60;
        cam->backgroundColor = Color::Black();
        Object* o = Object::Create("Screen");
        o->localPosition = {0, 0, 1};
        auto* plane = o->AddComponent<PlaneRenderer>();
        // At distance 1 a 60 degree view is 2 * tan(30) = 1.15 across, so a plane of 2 runs past
        // the window's edges while its middle stays at pixel 32.
        plane->size = {2, 2};
        return plane;
    }

    static inline std::string _why;
    Texture _frame;
};

TEST_F(VideoTexturesTest, TheShaderConvertsAsTheCpuDoesForEveryMatrixAndRange) {
    PlaneRenderer* screen = Screen();
    struct Case { const char* name; std::array<uint8_t, 3> yuv; YuvMatrix m; bool full; };
    // The first four share their bytes, so only matrix and range set them apart. In the last, luma
    // 5 lies under 16 and gives (5 - 16) * 255 / 219 = -12.8, which has to be clamped to 0.
    const Case cases[] = {{"BT.601 limited", {120, 90, 180}, YuvMatrix::Bt601, false},
                          {"BT.709 limited", {120, 90, 180}, YuvMatrix::Bt709, false},
                          {"BT.2020 limited", {120, 90, 180}, YuvMatrix::Bt2020, false},
                          {"BT.601 full", {120, 90, 180}, YuvMatrix::Bt601, true},
                          {"below black", {5, 128, 128}, YuvMatrix::Bt601, false}};
    for (const Case& c : cases) {
        const auto planes = Solid(c.yuv, c.m, c.full);
        screen->material.texture = AsTexture(planes);
        Draw();
        ExpectNear(At(32, 32), ToRgb(planes->RgbAt(0, 0)), c.name, 2);
    }
}

TEST_F(VideoTexturesTest, PlanesKeepTheirOrientationWhateverTheSubsamplingAndRowPadding) {
    PlaneRenderer* screen = Screen();
    struct Case { int shiftX, shiftY, pad; };
    // A pad of 13 makes strides of 61 and 24 + 13 = 37, neither a multiple of 4, which is GL's
    // default row alignment for uploads.
    for (const Case c : {Case{1, 1, 0}, Case{1, 1, 13}, Case{1, 0, 5}, Case{0, 0, 0}, Case{2, 2, 1}}) {
        const std::string where = "chroma shift " + std::to_string(c.shiftX) + "," + std::to_string(c.shiftY) +
                                  " pad " + std::to_string(c.pad);
        screen->material.texture = AsTexture(Quadrants(48, 32, c.shiftX, c.shiftY, c.pad));
        Draw();
        ExpectNear(At(16, 48), kRed, where + ", upper left", 6);
        ExpectNear(At(48, 48), kBlue, where + ", upper right", 6);
        ExpectNear(At(16, 16), kGreen, where + ", lower left", 6);
        ExpectNear(At(48, 16), kYellow, where + ", lower right", 6);
    }
}

TEST_F(VideoTexturesTest, ANewPictureInTheSameTextureIsShownOnTheSphereAndInAnImage) {
    auto* cam = Object::Create("Camera")->AddComponent<Camera>();
    cam->fieldOfView = 60;
    auto* sphere = Object::Create("Sphere")->AddComponent<SphereRenderer>();
    // One texture object serves both the sphere and the image, so a new picture has to reach both.
    const TexturePtr video = AsTexture(Solid(Yuv601(kRed)));
    sphere->material.texture = video;
    // An image of the same picture beside a plain box drawn after it on the same canvas:
    // the copy made for the image must leave the draw's own state as it was.
    Canvas* canvas = Ui::CreateCanvas("Canvas");
    auto* image = Place(canvas->GetObject(), "Picture", {0, 0, 16, 16})->AddComponent<Image>();
    image->texture = video;
    auto* box = Place(canvas->GetObject(), "Box", {48, 48, 16, 16})->AddComponent<Image>();
    box->color = Color(0, 0, 1);
    Draw();
    ExpectNear(At(32, 32), kRed, "sphere");
    ExpectNear(At(8, 8), kRed, "image");
    ExpectNear(At(56, 56), kBlue, "the box after the image");

    video->planes = Solid(Yuv601(kGreen));
    // The texture object and its size stay the same here; Touch() is what marks the contents as
    // new.
    video->Touch();
    Draw();
    ExpectNear(At(32, 32), kGreen, "sphere, new picture");
    ExpectNear(At(8, 8), kGreen, "image, new picture");
    ExpectNear(At(56, 56), kBlue, "the box, new picture");

    // Closed media: an empty texture draws as the tint alone.
    video->planes.reset();
    video->width = video->height = 0;
    video->Touch();
    // Yellow tells an empty texture from a stale one: the green picture times yellow would still
    // be green.
    image->color = Color(1, 1, 0);
    Draw();
    ExpectNear(At(8, 8), kYellow, "image of no picture");
}

TEST_F(VideoTexturesTest, PlanesThatDoNotFitAreNotRead) {
    PlaneRenderer* screen = Screen();
    // The picture is red, so red times the green tint would be black; plain green shows that no
    // plane was used.
    screen->material.color = Color(0, 1, 0);
    auto planes = Solid(Yuv601(kRed));
    planes->stride[0] = 3;  // shorter than a row
    screen->material.texture = AsTexture(planes);
    Draw();
    ExpectNear(At(32, 32), kGreen, "drawn as the tint alone");
}

}  // namespace
