#pragma once
// Turns the draw list of one root canvas into quads in canvas coordinates: images (simple,
// sliced, linear and radial fills), texts laid out with the font atlas, tints, fade-group
// opacity and the clip rectangles of masks. Plain CPU work; the renderer uploads the result.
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

enum class QuadMode : uint8_t { Textured = 0, Glyph = 1, Radial = 2 };

struct UiVertex {
    float x, y;                  // canvas coordinates
    float u, v;                  // texture coordinates (v = 0 at the top)
    float r, g, b, a;            // tint with the fade groups' alpha
    float clip[4];               // xMin, yMin, xMax, yMax in canvas coordinates
    float lu, lv;                // position inside the element (0..1), for radial fills
    float mode, fill, origin, clockwise;
};

struct UiDraw {
    TexturePtr texture;  // null: white, unless `glyphs`
    bool glyphs = false; // the font atlas
    bool radial = false; // needs the radial-fill shader
    uint32_t firstQuad = 0, quadCount = 0;
};

class UiGeometry {
public:
    void Clear();
    // Appends the graphics of `root` in drawing order.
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
    void Push(const Quad& q, const Color& c, const Rect* clip, QuadMode mode, const TexturePtr& tex, bool glyphs,
              float fill = 1, int origin = 0, bool clockwise = true);

private:
    struct CachedText {
        std::string text;
        float fontSize = 0, lineSpacing = 0, width = 0, height = 0;
        int style = 0, align = 0;
        bool wrap = false;
        TextLayoutResult layout;
        uint64_t frame = 0;
    };
    void AddText(const Text& text, const FontAtlas& font, float alpha, const Rect* clip, Color tint);
    void AddImage(const class Image& image, float alpha, const Rect* clip, Color tint);

    std::vector<UiVertex> _vertices;
    std::vector<UiDraw> _draws;
    std::unordered_map<const Text*, CachedText> _texts;
    uint64_t _frame = 1;
};

TextStyle StyleOf(const Text& text);

}  // namespace lv
