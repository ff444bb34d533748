#pragma once
// Turns the draw list of one root canvas into quads in canvas coordinates: images (simple,
// sliced, linear and radial fills, rounded corners, outlines, vertical fades, soft shadows),
// texts laid out with the font atlas, tints, fade-group opacity and the clip rectangles of
// masks (rounded too). Plain CPU work; the renderer uploads the result.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/image/Texture.h"
#include "platform/render/TextLayout.h"

namespace lv {

class Canvas;
class Text;

// Textured: a texture (or a plain colour) tinted; Glyph: coverage from the font atlas;
// Radial: a swept part of the quad; Rounded: a rounded rectangle by its signed distance (or
// its outline), with its soft shadow in the same quad.
enum class QuadMode : uint8_t { Textured = 0, Glyph = 1, Radial = 2, Rounded = 3 };
// The shader variant a draw needs: the sum of the steps its quads take. Software GL pays for
// every step of a program on every pixel, branch or not, so plain colours get a program
// without a texture fetch (the dearest step), square quads one without the shape tests and
// quads away from a rounded clip's corners one without the rounded clip.
namespace ui_program {
inline constexpr int kTextured = 1, kShape = 2, kRoundClip = 4, kRadial = 8;
inline constexpr int kCount = 9;  // 0..7, and kRadial (always textured)
}  // namespace ui_program
using UiProgram = int;

struct UiVertex {
    float x, y;                  // canvas coordinates
    float u, v;                  // texture coordinates (v = 0 at the top)
    float r, g, b, a;            // tint with the fade groups' alpha
    float clip[4];               // xMin, yMin, xMax, yMax in canvas coordinates
    float lu, lv;                // position inside the element (0..1 over its rectangle)
    // mode, then by mode: Radial: fill, origin, clockwise; Rounded: outline width, shadow
    // blur, shadow alpha.
    float mode, p1, p2, p3;
    float w, h, radius, clipRadius;  // the element's size and corner radius; the clip's
};

struct UiDraw {
    TexturePtr texture;   // bound while drawing (textured programs; null: white)
    bool glyphs = false;  // the font atlas is bound
    UiProgram program = 0;
    uint32_t firstQuad = 0, quadCount = 0;
};

class UiGeometry {
public:
    void Clear();
    // Appends the graphics of `root` as draws. Quads are drawn in the canvas's order wherever
    // they overlap; quads that do not overlap are grouped by program and texture, so a grid
    // of cards costs a few draws, not a few per card (software GL pays dearly for each).
    void AddCanvas(Canvas* root, const FontAtlas* font);
    // Forgets cached text layouts of texts that were not drawn since the last call.
    void EndFrame();

    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    const std::vector<UiDraw>& Draws() const { return _draws; }
    size_t QuadCount() const { return _vertices.size() / 4; }

    // Corners in canvas coordinates: lower-left, upper-left, upper-right, lower-right.
    struct Quad {
        Vec2 p[4];
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v0 at the top edge
        Vec2 l0{0, 0}, l1{1, 1};              // element-local 0..1 at the lower-left and upper-right
    };
    struct Clip {
        const Rect* rect = nullptr;  // null: none
        float radius = 0;
    };
    struct Params {
        float p1 = 1, p2 = 0, p3 = 1;  // by mode (UiVertex)
        Vec2 size{};                   // the element's size (shapes)
        float radius = 0;              // its corner radius
        float topAlpha = 1;            // alpha of the top edge relative to the colour's
    };
    void Push(const Quad& q, const Color& c, const Clip& clip, QuadMode mode, const TexturePtr& tex, bool glyphs,
              const Params& params);
    void Push(const Quad& q, const Color& c, const Clip& clip, QuadMode mode, const TexturePtr& tex, bool glyphs) {
        Push(q, c, clip, mode, tex, glyphs, Params{});
    }

private:
    struct CachedText {
        std::string text;
        float fontSize = 0, lineSpacing = 0, width = 0, height = 0;
        int style = 0, align = 0;
        bool wrap = false, ellipsis = false;
        TextLayoutResult layout;
        uint64_t frame = 0;
    };
    void AddText(const Text& text, const FontAtlas& font, float alpha, const Clip& clip, Color tint);
    void AddImage(const class Image& image, float alpha, const Clip& clip, Color tint);

    // A quad waiting for its draw: what it binds, and where it may cover pixels.
    struct Pending {
        UiVertex v[4];
        UiProgram program;
        const Texture* texture;
        bool glyphs;
        float x0, y0, x1, y1;
    };
    void Queue(const Pending& quad, float clipRadius);
    void Flush();

    std::vector<Pending> _pending;
    std::unordered_map<const Texture*, TexturePtr> _textures;  // of the pending quads
    std::vector<std::vector<uint32_t>> _cells;                // scratch of Flush
    std::vector<UiVertex> _vertices;
    std::vector<UiDraw> _draws;
    std::unordered_map<const Text*, CachedText> _texts;
    uint64_t _frame = 1;
};

TextStyle StyleOf(const Text& text);

}  // namespace lv
