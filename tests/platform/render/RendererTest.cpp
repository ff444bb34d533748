// Draws small known scenes off screen (SDL's off-screen driver or Xvfb, Mesa's software
// renderer) and checks the pixels.
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "GlContext.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/image/Texture.h"
#include "platform/render/Camera.h"
#include "platform/render/GlResources.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SceneRenderers.h"
#include "platform/render/Font.h"
#include "platform/render/Icons.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiFixture.h"

using namespace lv;
using lv::test::Place;

namespace {

// Width and height of the window and of the canvas, so one canvas unit is one pixel and the centre
// lies at 64.
constexpr int kSize = 128;

struct Rgb { int r, g, b; };

// Shares one GL context among the tests of the suite, since it is made in SetUpTestSuite and not
// per test. A test builds a small scene, calls Draw to copy the frame into _frame, then reads
// pixels with At or counts them with InkIn. A test that calls Init with other options, or shuts
// the renderer down, must leave a renderer made from Options() behind for the next one.
class RendererTest : public ::testing::Test {
protected:
    static WindowOptions Options() {
        WindowOptions o;
        o.width = o.height = kSize;
        o.hidden = true;
        o.title = "render test";
        return o;
    }
    static void SetUpTestSuite() {
        // Start can leave the first attempt's failure in _why even when the second succeeds, hence
        // the clearing. On failure the text is kept, so that SetUp can give it as the reason for
        // skipping.
        if (!test::GlContext::Start(Options(), _why)) _why = _why.empty() ? "unknown reason" : _why;
        else _why.clear();
    }
    static void TearDownTestSuite() { test::GlContext::Stop(); }

    void SetUp() override {
        // Comes before any other setup: without a context the test is reported as skipped, not
        // failed, and its body does not run.
        if (!Renderer::IsInitialized()) GTEST_SKIP() << "no GL context can be made here: " << _why;
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        Ui::SetScreenSize({kSize, kSize});
        // The clear colour is static and some tests change it. InkIn also counts on a black
        // background.
        Renderer::clearColor = Color::Black();
    }
    void TearDown() override { Engine::Reset(); }

    // Renders and keeps the frame; pixel coordinates are canvas ones (origin lower left).
    void Draw() {
        // Layout is settled first, so changes made just before Draw are in the picture without
        // running an engine frame. The helper returns void because the ASSERT macros need that; a
        // failure leaves Draw, not the calling test.
        Ui::ForceLayout();
        std::string why;
        ASSERT_TRUE(Renderer::ReadFrame(_frame, &why)) << why;
        ASSERT_EQ(_frame.width, kSize);
        ASSERT_EQ(_frame.height, kSize);
    }
    Rgb At(int x, int y) const {
        // Rows are stored from the top, so y is flipped: At(64, 14) reads row 127 - 14 = 113, at
        // byte (113 * 128 + 64) * 4 = 58112. Both coordinates must lie in 0 to 127, as nothing is
        // checked here.
        const size_t i = (static_cast<size_t>(kSize - 1 - y) * kSize + static_cast<size_t>(x)) * 4;
        return {_frame.rgba[i], _frame.rgba[i + 1], _frame.rgba[i + 2]};
    }
    static void ExpectColor(Rgb got, Rgb want, const std::string& where, int tolerance = 3) {
        // The default tolerance of 3 absorbs rounding, such as 0.5 * 255 = 127.5 becoming 127 or
        // 128.
        EXPECT_NEAR(got.r, want.r, tolerance) << where;
        EXPECT_NEAR(got.g, want.g, tolerance) << where;
        EXPECT_NEAR(got.b, want.b, tolerance) << where;
    }
    // Pixels inside `r` (canvas coordinates) that differ from the background.
    int InkIn(Rect r) const {
        int n = 0;
        // The upper bounds are exclusive, so rectangles that share an edge count no pixel twice.
        // Fractions are cut off.
        for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
                const Rgb p = At(x, y);
                // The three channels are summed against a small threshold: (10, 10, 10) gives 30
                // and is background, (11, 10, 10) gives 31 and is ink. This works over black only.
                n += (p.r + p.g + p.b) > 30;
            }
        return n;
    }

    static Canvas* ScreenCanvas() { return Ui::CreateCanvas("Canvas"); }
    static Image* Box(Object* parent, Rect r, Color c) {
        // The rectangle is measured from the parent's lower left corner, so a child at -32 inside
        // a parent at 32 starts at canvas 0.
        auto* img = Place(parent, "Box", r)->AddComponent<Image>();
        img->color = c;
        return img;
    }
    // An image of four solid quadrants: red top left, blue top right, green bottom left,
    // yellow bottom right.
    static TexturePtr Quadrants(int w, int h) {
        auto t = Texture::Solid(w, h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Texture row 0 is the top of the picture, so a large y means bottom here, the
                // opposite of canvas coordinates.
                const bool right = x >= w / 2, bottom = y >= h / 2;
                // Colours are packed with red in the highest byte and alpha in the lowest. The
                // pixel x = 0, y = 0 is neither right nor bottom and takes 0xFF0000FF, which is
                // split into 255, 0, 0 below.
                const uint32_t c = !bottom ? (right ? 0x0000FFFFu : 0xFF0000FFu) : (right ? 0xFFFF00FFu : 0x00FF00FFu);
                uint8_t* p = &t->rgba[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = c >> 24;
                p[1] = (c >> 16) & 0xFF;
                p[2] = (c >> 8) & 0xFF;
                p[3] = 0xFF;
            }
        return t;
    }
    static Camera* CameraAtOrigin() {
        auto* cam = Object::Create("Camera")->AddComponent<Camera>();
        // With 60 degrees of vertical view, half the window covers distance * tan(30°). One unit
        // is therefore about 37 pixels wide at distance 3 and about 28 at distance 4; the 3-D
        // tests pick their sample points from this. The unturned camera looks along +z.
        cam->fieldOfView = 60;
        cam->backgroundColor = Color::Black();
        return cam;
    }

    // Static because the suite-wide setup writes it before any fixture object exists, and each
    // SetUp reads it.
    static inline std::string _why;
    Texture _frame;
};

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kYellow{255, 255, 0};

}  // namespace

TEST_F(RendererTest, ColouredQuadCoversExactlyItsRectangle) {
    Canvas* canvas = ScreenCanvas();
    // Covers x from 32 to 96 and y from 16 to 64. The samples stay a pixel or two off each edge,
    // so the check doesn't hang on how a pixel exactly on the border is rounded.
    Box(canvas->GetObject(), {32, 16, 64, 48}, Color(1, 0, 0));
    Draw();
    ExpectColor(At(64, 40), kRed, "centre");
    ExpectColor(At(33, 17), kRed, "inside the lower-left corner");
    ExpectColor(At(94, 62), kRed, "inside the upper-right corner");
    ExpectColor(At(30, 40), kBlack, "left of it");
    ExpectColor(At(98, 40), kBlack, "right of it");
    ExpectColor(At(64, 14), kBlack, "below it");
    ExpectColor(At(64, 66), kBlack, "above it (y grows upwards)");
}

TEST_F(RendererTest, FadeGroupOpacityBlendsOverWhatIsBehind) {
    Renderer::clearColor = Color(0, 0, 1);
    Canvas* canvas = ScreenCanvas();
    Object* panel = Place(canvas->GetObject(), "Panel", {0, 0, kSize, kSize});
    auto* group = panel->AddComponent<CanvasGroup>();
    Box(panel, {0, 0, kSize, kSize}, Color(1, 0.5f, 0));
    // Each result is box * alpha + blue * (1 - alpha). For 0.3 that is red 255 * 0.3 = 77, green
    // 128 * 0.3 = 38 and blue 255 * 0.7 = 179.
    const std::pair<float, Rgb> cases[] = {
        {1.f, {255, 128, 0}}, {0.3f, {77, 38, 179}}, {0.f, {0, 0, 255}}};
    for (const auto& [alpha, want] : cases) {
        group->alpha = alpha;
        Draw();
        ExpectColor(At(64, 64), want, "group alpha " + std::to_string(alpha));
    }
    // A tint's own alpha multiplies with the group's.
    group->alpha = 0.5f;
    // 0.5 * 0.6 = 0.3, so the expected pixel is the same as in the 0.3 case above.
    panel->Children()[0]->GetComponent<Image>()->color = Color(1, 0.5f, 0, 0.6f);
    Draw();
    ExpectColor(At(64, 64), {77, 38, 179}, "0.5 × 0.6");
}

TEST_F(RendererTest, ButtonStateColourTintsItsTargetImage) {
    Canvas* canvas = ScreenCanvas();
    // White, so that the button's state colour comes through the multiplication unchanged.
    Image* img = Box(canvas->GetObject(), {0, 0, kSize, kSize}, Color::White());
    auto* button = img->GetObject()->AddComponent<Button>();
    button->targetGraphic = img;
    button->colors.normal = Color(1, 0.5f, 0);
    Draw();
    ExpectColor(At(64, 64), {255, 128, 0}, "normal colour");
    button->colors.disabled = Color(0, 0, 1);
    // No engine frame runs before the next Draw, so the disabled colour has to show at once, not
    // after a timed fade.
    button->interactable = false;
    Draw();
    ExpectColor(At(64, 64), {0, 0, 255}, "disabled colour");
}

TEST_F(RendererTest, TexturesAreTintedAndUploadedAgainWhenTheirVersionMoves) {
    Canvas* canvas = ScreenCanvas();
    auto tex = Quadrants(16, 16);
    Image* img = Box(canvas->GetObject(), {0, 0, kSize, kSize}, Color::White());
    img->texture = tex;
    Draw();
    ExpectColor(At(32, 96), kRed, "top left");
    ExpectColor(At(96, 96), kBlue, "top right");
    ExpectColor(At(32, 32), kGreen, "bottom left");
    ExpectColor(At(96, 32), kYellow, "bottom right");

    // The tint multiplies each channel: yellow (255, 255, 0) times (0.5, 1, 1) gives (128, 255,
    // 0).
    img->color = Color(1, 1, 1, 1) * Color(0.5f, 1, 1, 1);
    Draw();
    ExpectColor(At(96, 32), {128, 255, 0}, "tinted yellow");

    // A video frame: the same texture object, new pixels, a new version.
    std::fill(tex->rgba.begin(), tex->rgba.end(), uint8_t{255});
    // The object and its size stay the same, so the version is what tells the renderer that its GL
    // copy is out of date.
    tex->Touch();
    img->color = Color::White();
    Draw();
    ExpectColor(At(32, 96), {255, 255, 255}, "after the new frame");

    // Pixels that do not match the size are not read (drawn as the tint alone).
    auto broken = std::make_shared<Texture>();
    broken->width = broken->height = 64;
    // A 64 by 64 picture needs 64 * 64 * 4 = 16384 bytes and this one holds 16. Uploading it by
    // its stated size would read far past the end of the buffer.
    broken->rgba.assign(16, 0);
    img->texture = broken;
    img->color = Color(0, 1, 0);
    Draw();
    ExpectColor(At(64, 64), kGreen, "broken texture");
}

TEST_F(RendererTest, GpuCopiesLiveAsLongAsTheirTexturesAndComeBackInANewContext) {
    Canvas* canvas = ScreenCanvas();
    Image* img = Box(canvas->GetObject(), {0, 0, kSize, kSize}, Color::White());
    auto tex = Texture::Solid(8, 8, 0xFF0000FFu);
    img->texture = tex;
    Draw();
    ExpectColor(At(64, 64), kRed, "first context");
    const size_t before = Renderer::GpuTextureCount();
    ASSERT_GE(before, 1u);

    // The old GL names mean nothing in a new context: the texture is uploaded again.
    Renderer::Shutdown();
    std::string why;
    ASSERT_TRUE(Renderer::Init(Options(), &why)) << why;
    // Set again after each new Init, so that a canvas unit is still one pixel whatever Init did to
    // the screen size.
    Ui::SetScreenSize({kSize, kSize});
    Draw();
    ExpectColor(At(64, 64), kRed, "second context");
    // A new context starts with no uploads, so the count can be exact. The first context may still
    // hold other textures, which is why the check there is just for at least one.
    EXPECT_EQ(Renderer::GpuTextureCount(), 1u);

    // When the last owner lets go, the GL copy goes after the frame.
    img->texture.reset();
    // The image and this local variable share the texture, so both must let go before its GL copy
    // can be dropped.
    tex.reset();
    Draw();
    EXPECT_EQ(Renderer::GpuTextureCount(), 0u);
}

TEST_F(RendererTest, MultisamplingSmoothsTheEdgesOfTurnedElements) {
    Canvas* canvas = ScreenCanvas();
    Object* box = Box(canvas->GetObject(), {32, 32, 64, 64}, Color(1, 0, 0))->GetObject();
    // Turned by 30 degrees so that its edges cross pixels at a slant; an upright box on whole
    // pixels would show no partial cover with any sample count.
    box->localRotation = Quat::Euler(0, 0, 30);
    // Counts pixels whose red lies between the two extremes, from 41 to 214. Fully covered (255)
    // and empty (0) pixels fall outside that range.
    auto partlyCovered = [this] {
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) n += At(x, y).r > 40 && At(x, y).r < 215;
        return n;
    };
    Draw();
    EXPECT_EQ(partlyCovered(), 0) << "one sample per pixel: every pixel is in or out";
    // The whole box has 64 * 64 = 4096 pixels, so 2000 proves it is there without fixing its exact
    // turned area. Without this check an empty frame would pass the one above.
    EXPECT_GT(InkIn({0, 0, kSize, kSize}), 2000) << "the turned box is drawn";

    WindowOptions smooth = Options();
    smooth.samples = 4;
    std::string why;
    ASSERT_TRUE(Renderer::Init(smooth, &why)) << why;
    Ui::SetScreenSize({kSize, kSize});
    Draw();
    // Counted while the four-sample frame is in _frame and judged after the plain renderer is
    // back.
    const int smoothEdges = partlyCovered();
    ASSERT_TRUE(Renderer::Init(Options(), &why)) << why;  // back to what the other tests expect
    EXPECT_GT(smoothEdges, 100) << "edge pixels are partly covered";
}

TEST_F(RendererTest, RadialFillDrawsTheSweptPartOnly) {
    Canvas* canvas = ScreenCanvas();
    Image* ring = Box(canvas->GetObject(), {0, 0, kSize, kSize}, Color(1, 0, 0));
    ring->type = ImageType::Filled;
    ring->fillMethod = FillMethod::Radial360;
    ring->SetFillAmount(0.25f);
    // Which quadrant a quarter fill covers, for each start and direction.
    struct Case { FillOrigin origin; bool clockwise; int qx, qy; };
    // qx and qy name the quadrant, with 0 for left or bottom and 1 for right or top. Going
    // clockwise from the bottom leads to the left first, so that quarter is (0, 0);
    // counter-clockwise it is (1, 0).
    const Case cases[] = {
        {FillOrigin::Bottom, true, 0, 0},  {FillOrigin::Bottom, false, 1, 0},
        {FillOrigin::Top, true, 1, 1},     {FillOrigin::Left, true, 0, 1},
        {FillOrigin::Right, false, 1, 1},
    };
    for (const Case& c : cases) {
        ring->fillOrigin = c.origin;
        ring->fillClockwise = c.clockwise;
        Draw();
        for (int qx = 0; qx < 2; ++qx)
            for (int qy = 0; qy < 2; ++qy) {
                // The other three quadrants are checked for black as well, so a fill that covers
                // too much fails too.
                const bool filled = qx == c.qx && qy == c.qy;
                // Sample the middle of each quadrant, away from the sweep's edges.
                ExpectColor(At(32 + qx * 64, 32 + qy * 64), filled ? kRed : kBlack,
                            "origin " + std::to_string(int(c.origin)) + (c.clockwise ? " cw" : " ccw") + " quadrant " +
                                std::to_string(qx) + "," + std::to_string(qy));
            }
    }
    ring->fillOrigin = FillOrigin::Bottom;
    ring->fillClockwise = true;
    ring->SetFillAmount(0.75f);
    Draw();
    // Clockwise from the bottom, 0.75 covers lower left, upper left and upper right in turn, which
    // leaves the lower right empty.
    ExpectColor(At(96, 32), kBlack, "the last quarter of a 0.75 fill");
    ExpectColor(At(96, 96), kRed, "the third quarter of a 0.75 fill");
}

TEST_F(RendererTest, LinearFillsKeepThePartFromTheirOrigin) {
    Canvas* canvas = ScreenCanvas();
    Image* bar = Box(canvas->GetObject(), {0, 0, kSize, kSize}, Color(1, 0, 0));
    bar->type = ImageType::Filled;
    bar->SetFillAmount(0.25f);
    // (method, origin) → a point that must be filled and one that must not.
    struct Case { FillMethod method; FillOrigin origin; int inX, inY, outX, outY; };
    // A quarter of 128 is 32 pixels. From the left it fills x 0 to 32, so 16 is in and 48 is out;
    // from the right it fills 96 to 128, so 112 is in and 80 is out. For linear fills the origin
    // counts by its number, 0 for the near end and 1 for the far end, whatever its name says.
    const Case cases[] = {
        {FillMethod::Horizontal, FillOrigin::Bottom, 16, 64, 48, 64},   // origin 0: from the left
        {FillMethod::Horizontal, FillOrigin::Right, 112, 64, 80, 64},   // origin 1: from the right
        {FillMethod::Vertical, FillOrigin::Bottom, 64, 16, 64, 48},     // from the bottom
        {FillMethod::Vertical, FillOrigin::Right, 64, 112, 64, 80},     // from the top
    };
    for (const Case& c : cases) {
        bar->fillMethod = c.method;
        bar->fillOrigin = c.origin;
        Draw();
        const std::string what = "method " + std::to_string(int(c.method)) + " origin " + std::to_string(int(c.origin));
        ExpectColor(At(c.inX, c.inY), kRed, what + " filled part");
        ExpectColor(At(c.outX, c.outY), kBlack, what + " empty part");
    }
}

TEST_F(RendererTest, SlicedImageKeepsItsBordersUnstretched) {
    // 16×16 pixels: a 4-pixel red frame around blue.
    auto tex = Texture::Solid(16, 16, 0x0000FFFFu);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (x < 4 || y < 4 || x >= 12 || y >= 12) {
                // Green is already 0 and alpha 255, so turning blue into red needs just these two
                // channels.
                uint8_t* p = &tex->rgba[(static_cast<size_t>(y) * 16 + x) * 4];
                p[0] = 255;
                p[2] = 0;
            }
    Canvas* canvas = ScreenCanvas();
    Image* panel = Box(canvas->GetObject(), {0, 0, kSize, kSize}, Color::White());
    panel->texture = tex;
    panel->type = ImageType::Sliced;
    // Sets the same border on each side, matching the painted frame of 4 pixels.
    for (float& b : panel->border) b = 4;
    Draw();
    ExpectColor(At(1, 64), kRed, "left border");
    ExpectColor(At(126, 64), kRed, "right border");
    ExpectColor(At(64, 126), kRed, "top border");
    // Plain stretching enlarges the picture 128 / 16 = 8 times, which would make the frame 32
    // pixels thick and x = 12 red. Sliced, it stays 4 pixels thick.
    ExpectColor(At(12, 64), kBlue, "just inside the border (stretched it would still be red)");
    ExpectColor(At(64, 64), kBlue, "centre");
}

TEST_F(RendererTest, TextInksInsideItsRectangleOnly) {
    Canvas* canvas = ScreenCanvas();
    const Rect box{16, 40, 96, 48};
    auto* text = Place(canvas->GetObject(), "Label", box)->AddComponent<Text>();
    text->SetText("Breathe in slowly");
    text->SetFontSize(18);
    text->color = Color(1, 1, 1);
    text->alignment = TextAnchor::MiddleCenter;
    Draw();
    const int inside = InkIn(box);
    EXPECT_GT(inside, 150) << "the text is drawn";
    // The box lies within the full canvas, so equal counts mean that no ink falls outside it.
    EXPECT_EQ(InkIn({0, 0, kSize, kSize}), inside) << "no ink outside the rectangle (it wraps)";

    // The box and the words stay as they were, so extra ink can come only from the heavier
    // strokes.
    text->SetFontStyle(FontStyle::Bold);
    Draw();
    EXPECT_GT(InkIn(box), inside) << "bold strokes cover more";

    text->color = Color(1, 1, 1, 0);
    Draw();
    EXPECT_EQ(InkIn(box), 0) << "a transparent text leaves no ink";
}

TEST_F(RendererTest, FramesReadOutsideAFrameShowTheCurrentLayout) {
    // A label that sizes itself to its text, with a backdrop filling it.
    Canvas* canvas = ScreenCanvas();
    Object* label = Place(canvas->GetObject(), "Label", {4, 50, 10, 30});
    auto* text = label->AddComponent<Text>();
    text->SetFontSize(20);
    text->wrap = false;
    // The label's own glyphs are invisible, so the ink count measures the backdrop, which has the
    // label's size.
    text->color = Color(1, 1, 1, 0);
    auto* fitter = label->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(FitMode::PreferredSize);
    Object* backdrop = Ui::Create("Backdrop", label);
    // Ties the backdrop to the label's edges, so it grows when the fitter widens the label.
    Ui::RectOf(backdrop)->Stretch();
    backdrop->AddComponent<Image>()->color = Color(1, 0, 0);
    text->SetText("Hi");
    Draw();
    const int narrow = InkIn({0, 0, kSize, kSize});

    text->SetText("Hello there");  // no frame runs before the picture
    std::string why;
    // Calls ReadFrame directly and not Draw, because Draw forces the layout first and would hide a
    // stale one.
    ASSERT_TRUE(Renderer::ReadFrame(_frame, &why)) << why;
    const int wide = InkIn({0, 0, kSize, kSize});
    // The width follows the real font metrics (the renderer's measurer), not an estimate.
    TextStyle style;
    style.fontSize = 20;
    const float expected = MeasureText(*FontAtlas::Shared(), "Hello there", style).x;
    EXPECT_GT(wide, narrow * 2);
    // The label is 30 pixels high, so ink / 30 is its width. The 2 pixels of slack allow for edges
    // that fall between pixels.
    EXPECT_NEAR(static_cast<float>(wide) / 30.f, expected, 2.f);
}

TEST_F(RendererTest, FontsFromAFolderOrNoneAtAll) {
    Canvas* canvas = ScreenCanvas();
    auto* text = Place(canvas->GetObject(), "Label", {0, 0, kSize, kSize})->AddComponent<Text>();
    text->SetText("Calm");
    text->SetFontSize(30);
    std::string why;

    WindowOptions folder = Options();
    // Passes the folder explicitly, so this run goes through the fontDir option that Options()
    // leaves at its default.
    folder.fontDir = FontAtlas::FindFontDirectory();
    ASSERT_FALSE(folder.fontDir.empty());
    ASSERT_TRUE(Renderer::Init(folder, &why)) << why;
    Ui::SetScreenSize({kSize, kSize});
    Draw();
    EXPECT_GT(InkIn({0, 0, kSize, kSize}), 100);
    Renderer::Shutdown();
    // The layout still measures after the renderer's own fonts are gone.
    EXPECT_GT(text->PreferredTextSize().x, 30);

    WindowOptions missing = Options();
    missing.fontDir = "/nonexistent-fonts";
    {
        // The capture ends with this block, after the log has been checked for the folder that
        // could not be used.
        LogCapture log;
        ASSERT_TRUE(Renderer::Init(missing, &why)) << "no fonts is no reason to have no window: " << why;
        EXPECT_TRUE(log.Contains("/nonexistent-fonts"));
    }
    Ui::SetScreenSize({kSize, kSize});
    Draw();
    // Drawing goes on without a font and the label leaves no ink.
    EXPECT_EQ(InkIn({0, 0, kSize, kSize}), 0);
    ASSERT_TRUE(Renderer::Init(Options(), &why)) << why;
}

TEST_F(RendererTest, MaskClipsItsChildrenToItsRectangle) {
    Canvas* canvas = ScreenCanvas();
    // The child below reaches from 32 - 32 = 0 to 128, the whole canvas. Black outside the 32 to
    // 96 square can therefore come only from the clipping.
    Object* view = Place(canvas->GetObject(), "Viewport", {32, 32, 64, 64});
    view->AddComponent<RectMask>();
    Box(view, {-32, -32, 128, 128}, Color(0, 1, 0));  // larger than the viewport
    Draw();
    ExpectColor(At(64, 64), kGreen, "inside the mask");
    ExpectColor(At(34, 34), kGreen, "inside its corner");
    ExpectColor(At(16, 64), kBlack, "left of the mask");
    ExpectColor(At(64, 112), kBlack, "above the mask");
    ExpectColor(At(110, 20), kBlack, "beyond its corner");
}

TEST_F(RendererTest, RoundedCornersAreSmoothAndEmptyOutsideTheRadius) {
    Canvas* canvas = ScreenCanvas();
    Image* card = Box(canvas->GetObject(), {16, 16, 96, 96}, Color(1, 0, 0));
    // The card spans 16 to 112, so the lower left corner is an arc around (40, 40). Pixel (17, 17)
    // is about 32 away from that centre, beyond the radius of 24, and must stay empty, while (64,
    // 17) lies on the straight part of the edge.
    card->cornerRadius = 24;
    Draw();
    ExpectColor(At(64, 64), kRed, "centre");
    ExpectColor(At(64, 17), kRed, "middle of the bottom edge");
    ExpectColor(At(17, 64), kRed, "middle of the left edge");
    for (const auto& [x, y] : {std::pair{17, 17}, {110, 17}, {17, 110}, {110, 110}})
        ExpectColor(At(x, y), kBlack, "corner " + std::to_string(x) + "," + std::to_string(y));
    // The arc (about 38 pixels long) blends over about a pixel: partly covered pixels line
    // it, neither a staircase (none) nor a blur (a wide band).
    int partial = 0;
    for (int y = 16; y < 40; ++y)
        for (int x = 16; x < 40; ++x) {
            const int r = At(x, y).r;
            // Counts edge pixels in the 24 by 24 square that holds the lower left arc, leaving out
            // those nearly empty or nearly full.
            partial += r > 20 && r < 235;
        }
    EXPECT_GE(partial, 15) << "anti-aliased";
    EXPECT_LE(partial, 80) << "sharp";

    // An outline: the ring along the edge only.
    card->outlineWidth = 6;
    Draw();
    // The centre is 48 pixels from the nearest edge and the ring is 6 wide, so the middle is now
    // open. The point (64, 18) lies about 2 pixels in and stays red.
    ExpectColor(At(64, 64), kBlack, "inside the outline");
    ExpectColor(At(64, 18), kRed, "on the outline");
    ExpectColor(At(17, 17), kBlack, "outside its corner");
}

TEST_F(RendererTest, ShadowFallsSoftlyBelowAndAroundTheImage) {
    // A grey background is needed here, since a dark shadow could not be seen on black.
    Renderer::clearColor = Color(0.5f, 0.5f, 0.5f);
    Canvas* canvas = ScreenCanvas();
    Image* card = Box(canvas->GetObject(), {32, 48, 64, 48}, Color(1, 1, 1));
    card->cornerRadius = 8;
    card->shadowSize = 16;
    Draw();
    // 38 pixels below the card's lower edge at 48, well past the shadow size of 16.
    const int grey = At(64, 10).r;
    EXPECT_NEAR(At(4, 120).r, 128, 3) << "far away: the background";
    ExpectColor(At(64, 72), {255, 255, 255}, "the image covers its own shadow");
    EXPECT_LT(At(64, 44).r, 110) << "dark just below";
    EXPECT_LT(At(64, 44).r, At(64, 36).r) << "fading with the distance";
    // Both points lie about 8 pixels from the card, one under its lower edge at 48 and one over
    // its upper edge at 96. The lower being darker shows that the shadow is shifted downwards.
    EXPECT_LT(At(64, 40).r, At(64, 104).r) << "deeper below than above";
    EXPECT_NEAR(grey, 128, 3) << "it ends";
    // The shadow must follow the image's alpha, or a faded-out card would leave a dark patch
    // behind.
    card->color.a = 0;
    Draw();
    EXPECT_NEAR(At(64, 44).r, 128, 3) << "a hidden image casts no shadow";
}

TEST_F(RendererTest, TopAlphaFadesAnImageUpwards) {
    Canvas* canvas = ScreenCanvas();
    Image* scrim = Box(canvas->GetObject(), {0, 0, kSize, kSize}, Color(1, 0, 0));
    // Opacity falls evenly from 1 at the bottom to 0 at the top, so halfway up red is 255 * 0.5 =
    // 128.
    scrim->topAlpha = 0;
    Draw();
    EXPECT_GT(At(64, 2).r, 240) << "bottom";
    EXPECT_NEAR(At(64, 64).r, 128, 6) << "middle";
    EXPECT_LT(At(64, 125).r, 10) << "top";
}

TEST_F(RendererTest, RoundedMaskClipsChildrenAtItsCorners) {
    Canvas* canvas = ScreenCanvas();
    Object* view = Place(canvas->GetObject(), "Card", {16, 16, 96, 96});
    view->AddComponent<RectMask>()->cornerRadius = 24;
    // This green box covers the whole canvas, so each black sample below is the mask's doing and
    // not a gap in the content.
    Box(view, {-16, -16, 128, 128}, Color(0, 1, 0));
    auto* label = Place(view, "Label", {0, 0, 96, 96})->AddComponent<Text>();
    label->SetText(IconText(Icon::Play));  // a glyph under the same clip
    // Larger than the 96-pixel mask, so that the glyph reaches over the centre. Text and images
    // must both obey the rounded clip.
    label->SetFontSize(120);
    label->color = Color(0, 0, 1);
    Draw();
    EXPECT_GT(At(64, 64).b, 200) << "the glyph inside";
    ExpectColor(At(20, 64), kGreen, "the picture along the edge");
    ExpectColor(At(17, 17), kBlack, "outside the rounded corner");
    ExpectColor(At(110, 110), kBlack, "outside the opposite corner");
    ExpectColor(At(8, 64), kBlack, "outside the mask");
}

TEST_F(RendererTest, IconsDrawFromTheIconFontCentredOnTheLine) {
    // The atlas is tested for null first, as a renderer without fonts may have none.
    if (!FontAtlas::Shared() || !FontAtlas::Shared()->HasIcons()) GTEST_SKIP() << "no icon font installed";
    Canvas* canvas = ScreenCanvas();
    const Rect box{32, 32, 64, 64};
    auto* icon = Place(canvas->GetObject(), "Icon", box)->AddComponent<Text>();
    icon->SetText(IconText(Icon::Pause));
    icon->SetFontSize(64);
    icon->alignment = TextAnchor::MiddleCenter;
    Draw();
    // Pause: two bars, ink on both sides of the centre line and a gap between them.
    int inkLeft = 0, inkRight = 0, sumY = 0, n = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (At(x, y).r > 128) {
                (x < 64 ? inkLeft : inkRight)++;
                // Adds up the rows of bright pixels. Divided by n, this gives the mean height of
                // the ink, which should be near 64, the middle of a box from 32 to 96.
                sumY += y;
                ++n;
            }
    EXPECT_GT(inkLeft, 150);
    EXPECT_GT(inkRight, 150);
    EXPECT_LT(At(64, 64).r, 60) << "the gap between the bars";
    // Must stop the test when nothing was drawn, because the next line divides by n.
    ASSERT_GT(n, 0);
    EXPECT_NEAR(static_cast<float>(sumY) / static_cast<float>(n), 64.f, 5.f) << "centred in a centred box";
    EXPECT_EQ(InkIn({0, 0, kSize, box.y}), 0) << "nothing below the box";

    // A code point the icon set does not bake draws nothing (not a '?').
    icon->SetText("\xEE\x80\x80");  // U+E000
    Draw();
    EXPECT_EQ(InkIn({0, 0, kSize, kSize}), 0);
}

TEST_F(RendererTest, ScreenRectOfFindsElementsOnBothKindsOfCanvas) {
    Canvas* screen = ScreenCanvas();
    Image* box = Box(screen->GetObject(), {16, 8, 32, 24}, Color(1, 0, 0));
    Rect r;
    ASSERT_TRUE(Renderer::ScreenRectOf(*box->GetRectTransform(), r));
    EXPECT_NEAR(r.x, 16, 0.01f);
    // 128 - 8 - 24 = 96: the rectangle's top edge, measured down from the top of the window.
    EXPECT_NEAR(r.y, kSize - 8 - 24, 0.01f) << "rows counted from the top";
    EXPECT_NEAR(r.width, 32, 0.01f);
    EXPECT_NEAR(r.height, 24, 0.01f);

    CameraAtOrigin();
    Canvas* world = Ui::CreateCanvas("Panel", RenderMode::WorldSpace);
    Object* wo = world->GetObject();
    wo->GetComponent<RectTransform>()->SetSizeDelta({200, 100});
    wo->localPosition = {0, 0, 3};
    // Turns 200 by 100 canvas units into 1 by 0.5 world units. At distance 3 the left half is
    // about 18 pixels wide and ends at x = 64.
    wo->localScale = {0.005f, 0.005f, 0.005f};
    Image* left = Box(wo, {0, 0, 100, 100}, Color(0, 0, 1));
    Draw();
    ASSERT_TRUE(Renderer::ScreenRectOf(*left->GetRectTransform(), r));
    // ScreenRectOf counts rows from the top and At from the bottom, so the row is flipped before
    // the pixel is read.
    ExpectColor(At(static_cast<int>(r.x + r.width / 2), kSize - 1 - static_cast<int>(r.y + r.height / 2)), kBlue,
                "the found rectangle holds the element's pixels");
    EXPECT_NEAR(r.xMax(), 64, 1) << "the left half ends at the centre";
    // Nothing is drawn after the move, so the answer has to come from the present transform and
    // not from the last frame.
    wo->localPosition = {0, 0, -3};
    EXPECT_FALSE(Renderer::ScreenRectOf(*left->GetRectTransform(), r)) << "behind the viewer";
}

TEST_F(RendererTest, SphereShowsTheEquirectangularPictureFromInside) {
    CameraAtOrigin();
    auto* sphere = Object::Create("Sphere")->AddComponent<SphereRenderer>();
    // The 256 columns go around 360 degrees, so a 60-degree view shows about 43 of them, centred
    // on column 128. Both colour halves are visible, and a mirrored or upside-down picture would
    // swap them.
    sphere->material.texture = Quadrants(256, 128);
    Draw();
    // Straight ahead is the picture's centre, upright and not mirrored.
    ExpectColor(At(32, 96), kRed, "upper left");
    ExpectColor(At(96, 96), kBlue, "upper right");
    ExpectColor(At(32, 32), kGreen, "lower left");
    ExpectColor(At(96, 32), kYellow, "lower right");

    // Turning the camera a quarter right looks at the picture's three-quarter line: all right half.
    Camera::Main()->GetObject()->localRotation = Quat::Euler(0, 90, 0);
    // A quarter turn moves the view's centre to column 128 + 64 = 192. It then spans about 171 to
    // 213, which lies wholly in the right half, so left and right samples are both blue.
    Draw();
    ExpectColor(At(32, 96), kBlue, "turned right, upper left");
    ExpectColor(At(96, 96), kBlue, "turned right, upper right");
}

TEST_F(RendererTest, AScreenWhosePictureHasNotComeIsDarkNotWhite) {
    CameraAtOrigin();
    auto* sphere = Object::Create("Sphere")->AddComponent<SphereRenderer>();
    // A video that has not shown a picture yet (or whose file is missing): an empty texture.
    sphere->material.texture = std::make_shared<Texture>();
    Draw();
    // An empty texture and no texture at all are different states: the first must not fall back to
    // the plain material colour, the second must.
    ExpectColor(At(64, 64), kBlack, "no picture yet");
    // A colour without any texture is drawn as that colour.
    sphere->material.texture = nullptr;
    sphere->material.color = Color{0, 0, 1, 1};
    Draw();
    ExpectColor(At(64, 64), kBlue, "a plain colour");
}

TEST_F(RendererTest, PlaneIsAFlatScreenInFrontOfTheCamera) {
    CameraAtOrigin();
    Object* screen = Object::Create("Screen");
    screen->localPosition = {0, 0, 4};
    auto* plane = screen->AddComponent<PlaneRenderer>();
    // Two units at distance 4 are about 55 pixels, so the screen covers roughly 36 to 92. The
    // samples at 56 and 72 sit 8 pixels either side of the centre, and 8 lies beside it.
    plane->size = {2, 2};
    plane->material.texture = Quadrants(64, 64);
    Draw();
    ExpectColor(At(56, 72), kRed, "upper left");
    ExpectColor(At(72, 72), kBlue, "upper right");
    ExpectColor(At(56, 56), kGreen, "lower left");
    ExpectColor(At(72, 56), kYellow, "lower right");
    ExpectColor(At(8, 64), kBlack, "beside the screen");

    // The left half of an over-under picture pair: uvRect picks the top half only.
    plane->material.uvRect = {0, 0, 1, 0.5f};
    Draw();
    // This point showed green before. With v limited to the top half, it now falls within the red
    // quadrant.
    ExpectColor(At(56, 56), kRed, "top half stretched, lower left");
}

TEST_F(RendererTest, ShellBlendsBetweenItsTwoMaterials) {
    CameraAtOrigin();
    auto* sphere = Object::Create("Video")->AddComponent<SphereRenderer>();
    sphere->material.color = Color(1, 0, 0);
    auto* shell = Object::Create("Shell")->AddComponent<ShellRenderer>();
    shell->from.color = Color(0, 0, 0, 1);
    // Both ends are black and differ just in alpha, so the blend works as a fade: at 0.5 the shell
    // is half opaque and the red sphere behind it shows as 128.
    shell->to.color = Color(0, 0, 0, 0);
    const std::pair<float, Rgb> cases[] = {{0.f, kBlack}, {0.5f, {128, 0, 0}}, {1.f, kRed}};
    for (const auto& [blend, want] : cases) {
        shell->SetBlend(blend);
        Draw();
        ExpectColor(At(64, 64), want, "blend " + std::to_string(blend));
    }
    // Textures blend too: from a green picture to a blue colour.
    shell->from = Material{Color::White(), Texture::Solid(4, 4, 0x00FF00FFu)};
    shell->to.color = Color(0, 0, 1, 1);
    shell->SetBlend(0.25f);
    Draw();
    // Three parts green and one part blue: 255 * 0.75 = 191 and 255 * 0.25 = 64. Both materials
    // are opaque, so the red sphere adds nothing.
    ExpectColor(At(64, 64), {0, 191, 64}, "green to blue at 0.25");
}

TEST_F(RendererTest, WorldSpaceCanvasIsPlacedInFrontOfTheViewer) {
    CameraAtOrigin();
    Canvas* canvas = Ui::CreateCanvas("Panel", RenderMode::WorldSpace);
    Object* co = canvas->GetObject();
    auto* rt = co->GetComponent<RectTransform>();
    rt->SetSizeDelta({200, 100});
    co->localPosition = {0, 0, 3};
    co->localScale = {0.005f, 0.005f, 0.005f};  // 1 unit wide, 0.5 high
    Box(co, {0, 0, 100, 100}, Color(1, 0, 0));    // left half
    Box(co, {100, 0, 100, 100}, Color(0, 0, 1));  // right half
    // At distance 3 the panel covers about 46 to 82 across and 55 to 73 up. The samples at 56 and
    // 72 fall in different halves, and y = 100 is clear of it.
    Draw();
    ExpectColor(At(56, 64), kRed, "left of centre");
    ExpectColor(At(72, 64), kBlue, "right of centre");
    ExpectColor(At(64, 100), kBlack, "above the panel");

    // A screen-space canvas draws over the 3-D scene.
    Box(ScreenCanvas()->GetObject(), {60, 60, 8, 8}, Color(0, 1, 0));
    Draw();
    // The small box covers 60 to 68 on both axes, on top of the seam between red and blue.
    ExpectColor(At(64, 64), kGreen, "overlay");
}

TEST_F(RendererTest, PumpedEventsCarryKeysButtonsWheelTextAndQuit) {
    Renderer::PumpEvents();  // drain what the window said when it opened
    // Takes the event by value because SDL_PushEvent wants a pointer and copies what it points to,
    // so the caller can go on changing its own. A result of 1 means queued; 0 means filtered out
    // and a negative value is an error.
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    push(e);
    // Only the type changes; the key symbol set above is still in place, so this releases the same
    // key.
    e.type = SDL_KEYUP;
    push(e);
    // SDL_Event is a union, so it is cleared between kinds of event to keep bytes of the last one
    // from being read as fields of the next.
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 30;
    e.motion.y = 20;
    e.motion.xrel = 5;
    e.motion.yrel = -2;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 40;
    e.button.y = 10;
    push(e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    push(e);
    e = {};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "h\xC3\xA9");
    push(e);

    // One pump gathers everything pushed above, in order. The three key entries are the press, the
    // release and the typed text.
    WindowEvents ev = Renderer::PumpEvents();
    ASSERT_EQ(ev.keys.size(), 3u);
    EXPECT_EQ(ev.keys[0].key, WindowKey::Escape);
    EXPECT_TRUE(ev.keys[0].down);
    EXPECT_FALSE(ev.keys[1].down);
    // Typed text keeps its place among the keys.
    EXPECT_EQ(ev.keys[2].key, WindowKey::Unknown);
    EXPECT_EQ(ev.keys[2].text, "h\xC3\xA9");
    ASSERT_EQ(ev.buttons.size(), 1u);
    EXPECT_EQ(ev.buttons[0].button, 1);
    // The right button has index 1 here, not SDL's own number 3.
    EXPECT_TRUE(ev.mouseDown[1]);
    EXPECT_FALSE(ev.mouseDown[0]);
    // The last event with a position wins: the click at (40, 10) replaces the motion to (30, 20).
    EXPECT_EQ(ev.mouse, (Vec2{40, 10}));
    // The same point with y counted from the bottom: 128 - 10 = 118.
    EXPECT_EQ(ev.ScreenMouse(), (Vec2{40, kSize - 10}));
    // Comes from the motion event alone; the click carries a position but no movement.
    EXPECT_EQ(ev.mouseDelta, (Vec2{5, -2}));
    EXPECT_EQ(ev.wheel.y, 2);
    EXPECT_EQ(ev.text, "h\xC3\xA9");
    EXPECT_FALSE(ev.quit);

    // The button stays down across pumps until it is released.
    EXPECT_TRUE(Renderer::PumpEvents().mouseDown[1]);
    e = {};
    e.type = SDL_QUIT;
    push(e);
    EXPECT_TRUE(Renderer::PumpEvents().quit);
}

TEST_F(RendererTest, HiddenWindowsAreDrawnOnlyWhenAPictureIsAsked) {
    Box(ScreenCanvas()->GetObject(), {0, 0, kSize, kSize}, Color(1, 0, 0));
    // Hooks the renderer into the engine's frame loop. Without this call the count would stay
    // unchanged for the wrong reason.
    Renderer::Install();
    const uint64_t before = Renderer::FramesDrawn();
    Engine::RunFrames(3);
    EXPECT_EQ(Renderer::FramesDrawn(), before) << "no drawing in the frame loop";
    Draw();
    // Asking for a picture draws exactly one frame, and the single box makes one quad of it.
    EXPECT_EQ(Renderer::FramesDrawn(), before + 1);
    EXPECT_EQ(Renderer::LastFrameStats().quads, 1);
    ExpectColor(At(64, 64), kRed, "the picture");
}

TEST_F(RendererTest, ScreenshotWritesTheFrameAsAPng) {
    // Fills the upper half at half opacity, so the file shows both the row order and whether
    // partial alpha leaks into it.
    Box(ScreenCanvas()->GetObject(), {0, 64, kSize, 64}, Color(0, 0, 1, 0.5f));
    // The process id keeps test runs at the same time from writing to one another's file.
    const auto path = std::filesystem::temp_directory_path() / ("lv_render_shot_" + std::to_string(::getpid()) + ".png");
    std::string why;
    ASSERT_TRUE(Renderer::Screenshot(path.string(), &why)) << why;
    auto png = Texture::Load(path.string());
    // Removed before the checks, so a failed one leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, kSize);
    ASSERT_EQ(png->height, kSize);
    // Row 10 of the file is canvas y = 117, inside the box; row 100 below is canvas y = 27, under
    // it.
    const uint8_t* top = &png->rgba[(10 * kSize + 10) * 4];
    const uint8_t* bottom = &png->rgba[(100 * kSize + 10) * 4];
    EXPECT_NEAR(top[2], 128, 3) << "rows are top to bottom";
    EXPECT_EQ(top[3], 255) << "screenshots are opaque";
    EXPECT_EQ(bottom[2], 0);

    EXPECT_FALSE(Renderer::Screenshot("/nonexistent-dir/x.png", &why));
    // The failure text must name the path that could not be written.
    EXPECT_NE(why.find("/nonexistent-dir/x.png"), std::string::npos);
}

TEST_F(RendererTest, ShaderProgramsThatFailSayWhy) {
    const char* vertex = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n";
    const char* fragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    // Each case spoils one half and keeps the other valid where it can: a syntax error, an
    // undeclared output, and a fragment shader without main, which compiles but cannot be linked.
    const struct {
        const char *vertex, *fragment, *reason;
    } cases[] = {
        {"#version 330 core\nvoid main() { nonsense }\n", fragment, "shader does not compile: "},
        {vertex, "#version 330 core\nvoid main() { c = 1; }\n", "shader does not compile: "},
        {vertex, "#version 330 core\nout vec4 c;\nvoid helper() { c = vec4(1.0); }\n", "shader does not link: "},
    };
    for (const auto& t : cases) {
        ShaderProgram program;
        std::string why;
        EXPECT_FALSE(program.Build(t.vertex, t.fragment, why)) << t.fragment;
        // rfind with position 0 matches at the very start only, so the driver's own text may
        // follow the reason.
        EXPECT_EQ(why.rfind(t.reason, 0), 0u) << why;
        EXPECT_EQ(program.Id(), 0u);
    }
    ShaderProgram program;
    std::string why;
    // The two valid sources build together, which shows that the failures above came from the
    // spoiled half.
    EXPECT_TRUE(program.Build(vertex, fragment, why)) << why;
    EXPECT_NE(program.Id(), 0u);
}

TEST_F(RendererTest, ParticlesAreSpritesFacingTheCameraAndAdditiveOnesAddTheirLight) {
    Camera* cam = CameraAtOrigin();
    auto* backdrop = Object::Create("Backdrop")->AddComponent<SphereRenderer>();
    backdrop->material.color = Color(0.2f, 0, 0);
    Object* emitter = Object::Create("Emitter");
    emitter->localPosition = {0, 0, 4};
    auto* ps = emitter->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    // No speed and no radius keep the particle exactly at the emitter, and the long lifetime keeps
    // it there while the frames are drawn.
    ps->startSpeed = MinMaxCurve::Constant(0);
    ps->startSize = MinMaxCurve::Constant(1);
    ps->shapeRadius = 0;
    ps->startLifetime = MinMaxCurve::Constant(10);
    ps->texture = Texture::Solid(4, 4, 0xFFFFFFFFu);
    ps->startColor = Color(0, 0, 1, 0.5f);
    // Runs one frame so that the new component is awake before Emit is called.
    Engine::Frame();
    ps->Emit(1);
    Draw();
    // The sprite adds 255 * 0.5 = 128 blue, and the backdrop's red of 0.2 * 255 = 51 is untouched.
    ExpectColor(At(64, 64), {51, 0, 128}, "an additive sprite over red", 4);  // adds, keeps the red
    ExpectColor(At(8, 8), {51, 0, 0}, "beside it");
    // Seen from the side the sprite still faces the camera: as wide as from the front (a unit
    // sprite 4 m away is 28 pixels wide here).
    cam->GetObject()->localRotation = Quat::Euler(0, 30, 0);
    // Turned along with the camera, so the emitter stays in the middle of the view at distance 4.
    // The sprite then reaches about 14 pixels each way: 11 is inside and 17 is outside.
    emitter->localPosition = Quat::Euler(0, 30, 0) * Vec3{0, 0, 4};
    ps->Clear();
    ps->Emit(1);
    Draw();
    EXPECT_GE(At(64, 64).b, 120);
    EXPECT_GE(At(64 - 11, 64).b, 120);
    EXPECT_GE(At(64 + 11, 64).b, 120);
    EXPECT_LT(At(64 + 17, 64).b, 10);
    // Alpha blending mixes instead of adding.
    ps->blend = ParticleSystem::Blend::Alpha;
    Draw();
    // Half of the backdrop now gives way: 51 * 0.5 = 26 red, with the same 128 blue.
    ExpectColor(At(64, 64), {26, 0, 128}, "an alpha sprite over red", 4);
}

TEST_F(RendererTest, AHigherSortingOrderDrawsOverWhateverIsNearer) {
    CameraAtOrigin();
    Object* emitter = Object::Create("Emitter");
    emitter->localPosition = {0, 0, 0.5f};  // nearer than the shell
    auto* ps = emitter->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->startSpeed = MinMaxCurve::Constant(0);
    ps->startSize = MinMaxCurve::Constant(1);
    ps->shapeRadius = 0;
    ps->startLifetime = MinMaxCurve::Constant(10);
    ps->texture = Texture::Solid(4, 4, 0xFFFFFFFFu);
    Engine::Frame();
    ps->Emit(1);
    auto* fade = Object::Create("Fade")->AddComponent<ShellRenderer>();
    // The emitter at 0.5 is well inside this radius, so distance alone puts the sprite in front.
    fade->radius = 2;
    fade->from.color = Color::Black();
    Draw();
    ExpectColor(At(64, 64), {255, 255, 255}, "by distance the sprite is in front");
    // The sprite keeps its default order, so the shell is now drawn after it and covers it,
    // although it is farther away.
    fade->sortingOrder = 1;
    Draw();
    ExpectColor(At(64, 64), kBlack, "the fade's order puts it over the sprite");
}

TEST_F(RendererTest, LitMaterialsShowTheLightThatReachesThem) {
    CameraAtOrigin();
    Object* ground = Object::Create("Ground");
    ground->localPosition = {0, 0, 4};
    auto* plane = ground->AddComponent<PlaneRenderer>();
    // At distance 4 the view is about 4.6 units across, so this plane fills the frame and each
    // sample hits it.
    plane->size = {8, 8};
    plane->material.lit = true;
    Light::ambient = Color(0.1f, 0.1f, 0.1f, 1);
    Draw();
    ExpectColor(At(64, 64), {26, 26, 26}, "ambient only");
    Object* fire = Object::Create("Fire");
    // Just 0.1 in front of the plane and around pixel 22. The three samples lie to its right, at
    // growing distances.
    fire->localPosition = {-1.5f, 0, 3.9f};  // at the left of the middle
    auto* light = fire->AddComponent<Light>();
    light->color = Color(1, 0.5f, 0);
    light->intensity = 2;
    light->range = 2;
    Draw();
    // On the plane these are about 0.7, 1.5 and 3.5 units from the light. The last is beyond the
    // range of 2, so just the ambient 0.1 * 255 = 26 is left.
    const Rgb near = At(40, 64), middle = At(64, 64), far = At(120, 64);
    EXPECT_GT(near.r, 200);
    EXPECT_GT(near.r, middle.r + 40);
    EXPECT_GT(near.g, near.b + 40);  // its own colour: orange
    ExpectColor(far, {26, 26, 26}, "out of its range");
    // At the light's own position nothing is lost to distance: 1 * 2 from the light plus 0.1
    // ambient is 2.1. The value is not cut off at 1.
    EXPECT_NEAR(Light::Received({-1.5f, 0, 3.9f}).r, 2.1f, 1e-4f);
    // Unlit materials keep their colour.
    plane->material.lit = false;
    Draw();
    ExpectColor(At(40, 64), {255, 255, 255}, "unlit");
    // The ambient colour is static and belongs to no object in the scene, so it is set explicitly
    // before the test ends.
    Light::ambient = Color(0.08f, 0.08f, 0.1f, 1);
}
