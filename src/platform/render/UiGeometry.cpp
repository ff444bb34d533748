/*
 * Flattens a canvas into vertices and a short list of draws. AddCanvas walks the draw list in
 * sorting order and hands each graphic to AddText, AddImage or a plain rectangle; these end in
 * Push, which fills the vertices, drops what the clip hides and picks a shader program, and in
 * Queue, which adds the rounded clip where needed. Flush then reorders the pending quads into as
 * few program and texture changes as their overlaps allow. Clear empties the geometry but not the
 * text layouts, which live across frames until EndFrame finds them unused.
 */
#include "platform/render/UiGeometry.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace lv {

namespace {

// Local rectangle coordinates → canvas coordinates of one element (affine: the element's
// chain of positions, rotations and scales flattened onto the canvas plane).
struct LocalToCanvas {
    // Images of the local origin and of the two unit steps. Three transformed points fix an affine
    // map, so further corners cost a few multiplications instead of a walk through the transform.
    Vec2 origin, ax, ay;
    explicit LocalToCanvas(const RectTransform& rt) {
        origin = rt.LocalToCanvas({0, 0});
        ax = rt.LocalToCanvas({1, 0}) - origin;
        ay = rt.LocalToCanvas({0, 1}) - origin;
    }
    Vec2 operator()(float x, float y) const { return origin + ax * x + ay * y; }
};

// The corner order matters: Push assigns texture coordinates and the top edge's alpha by corner
// index.
UiGeometry::Quad QuadOf(const LocalToCanvas& m, const Rect& r) {
    UiGeometry::Quad q;
    q.p[0] = m(r.xMin(), r.yMin());
    q.p[1] = m(r.xMin(), r.yMax());
    q.p[2] = m(r.xMax(), r.yMax());
    q.p[3] = m(r.xMax(), r.yMin());
    return q;
}

// The quad of a part of an element's rectangle `r`, its texture and element-local
// coordinates those of that part (v grows downwards).
UiGeometry::Quad QuadOfPart(const LocalToCanvas& m, const Rect& r, const Rect& part) {
    // `r` must have a width and height above zero. A part reaching beyond `r` gets coordinates
    // outside 0..1: with `r` from 0 to 100, a part from -10 to 110 runs from -0.1 to 1.1.
    UiGeometry::Quad q = QuadOf(m, part);
    q.l0 = {(part.xMin() - r.x) / r.width, (part.yMin() - r.y) / r.height};
    q.l1 = {(part.xMax() - r.x) / r.width, (part.yMax() - r.y) / r.height};
    q.u0 = q.l0.x;
    q.u1 = q.l1.x;
    q.v0 = 1 - q.l1.y;
    q.v1 = 1 - q.l0.y;
    return q;
}

// What a linear fill keeps of `r`: the part from the origin edge (0: left / bottom, 1: right
// / top).
Rect LinearFillPart(const Rect& r, const Image& image) {
    // Filling from the far edge moves the part as well as shrinking it: width 200 at fill 0.25
    // keeps 150..200. Whatever is not Horizontal is treated as vertical, so radial images must not
    // come here.
    const float fill = image.FillAmount();
    const bool fromFar = (static_cast<int>(image.fillOrigin) & 1) != 0;
    Rect part = r;
    if (image.fillMethod == FillMethod::Horizontal) {
        part.width = r.width * fill;
        if (fromFar) part.x = r.xMax() - part.width;
    } else {
        part.height = r.height * fill;
        if (fromFar) part.y = r.yMax() - part.height;
    }
    return part;
}

Color Tinted(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

}  // namespace

TextStyle StyleOf(const Text& text) {
    TextStyle s;
    s.fontSize = text.FontSize();
    const FontStyle fs = text.GetFontStyle();
    s.face = fs == FontStyle::Bold || fs == FontStyle::BoldItalic ? FontFace::Bold : FontFace::Regular;
    // The alignment counts row by row, three columns to a row: 5 gives 5 % 3 = 2, Right, and 5 / 3
    // = 1, Middle. Reordering either enum breaks this.
    const int a = static_cast<int>(text.alignment);
    s.horizontal = static_cast<HAlign>(a % 3);
    s.vertical = static_cast<VAlign>(a / 3);
    s.wrap = text.wrap;
    s.lineSpacing = text.lineSpacing;
    s.ellipsis = text.ellipsis;
    return s;
}

void UiGeometry::Clear() {
    _pending.clear();
    _textures.clear();
    _vertices.clear();
    _draws.clear();
}

// AddText stamps the layouts it uses with the current frame number, so a different stamp means not
// drawn this time. The keys are compared as addresses and not dereferenced, so a destroyed text's
// entry can still be removed here.
void UiGeometry::EndFrame() {
    std::erase_if(_texts, [this](const auto& kv) { return kv.second.frame != _frame; });
    ++_frame;
}

void UiGeometry::Push(const Quad& q, const Color& c, const Clip& clip, QuadMode mode, const TexturePtr& tex, bool glyphs,
                      const Params& params) {
    Pending quad{};
    // Glyph quads carry a flag instead of a texture, and an empty texture counts as none, which
    // leaves the plain colour.
    quad.texture = glyphs || !tex || tex->Empty() ? nullptr : tex.get();
    // Pending holds a bare pointer; this map owns the texture until Flush hands it to a draw.
    // Repeated textures keep their first entry.
    if (quad.texture) _textures.emplace(quad.texture, tex);
    quad.glyphs = glyphs;
    // Bounding box of the four corners, which may be rotated. Flush tests overlaps with it, so it
    // may be larger than the quad but not smaller.
    quad.x0 = quad.x1 = q.p[0].x;
    quad.y0 = quad.y1 = q.p[0].y;
    for (const Vec2& p : q.p) {
        quad.x0 = std::min(quad.x0, p.x);
        quad.x1 = std::max(quad.x1, p.x);
        quad.y0 = std::min(quad.y0, p.y);
        quad.y1 = std::max(quad.y1, p.y);
    }
    // Without a clip the limits are so wide that the same vertex layout serves both cases.
    float cr[4] = {-1e30f, -1e30f, 1e30f, 1e30f};
    if (clip.rect) {
        cr[0] = clip.rect->xMin();
        cr[1] = clip.rect->yMin();
        cr[2] = clip.rect->xMax();
        cr[3] = clip.rect->yMax();
        // What it may cover; a quad the clip hides entirely is not drawn.
        quad.x0 = std::max(quad.x0, cr[0]);
        quad.y0 = std::max(quad.y0, cr[1]);
        quad.x1 = std::min(quad.x1, cr[2]);
        quad.y1 = std::min(quad.y1, cr[3]);
        if (quad.x0 >= quad.x1 || quad.y0 >= quad.y1) return;
    }
    // In corner order: 0 and 3 are the bottom edge and take v1, 1 and 2 the top edge and take v0.
    // The element-local coordinates run upwards instead, from l0.y at the bottom to l1.y at the
    // top.
    const float us[4] = {q.u0, q.u0, q.u1, q.u1};
    const float vs[4] = {q.v1, q.v0, q.v0, q.v1};
    const float lus[4] = {q.l0.x, q.l0.x, q.l1.x, q.l1.x};
    const float lvs[4] = {q.l0.y, q.l1.y, q.l1.y, q.l0.y};
    for (int i = 0; i < 4; ++i) {
        UiVertex& v = quad.v[i];
        v.x = q.p[i].x;
        v.y = q.p[i].y;
        v.u = us[i];
        v.v = vs[i];
        v.r = c.r;
        v.g = c.g;
        v.b = c.b;
        v.a = i == 1 || i == 2 ? c.a * params.topAlpha : c.a;  // corners 1 and 2 are the top edge
        std::copy(cr, cr + 4, v.clip);
        v.lu = lus[i];
        v.lv = lvs[i];
        v.mode = static_cast<float>(mode);
        v.p1 = params.p1;
        v.p2 = params.p2;
        v.p3 = params.p3;
        v.w = params.size.x;
        v.h = params.size.y;
        v.radius = params.radius;
    }
    using namespace ui_program;
    const bool samples = glyphs || quad.texture;
    // A radial quad has one program, textured or not. The others add up their steps: a rounded
    // shape with a texture is 2 | 1 = 3, a plain colour 0.
    quad.program = mode == QuadMode::Radial ? kRadial : (mode == QuadMode::Rounded ? kShape : 0) | (samples ? kTextured : 0);
    Queue(quad, clip.rect ? clip.radius : 0);
}

void UiGeometry::Queue(const Pending& quad, float clipRadius) {
    // A rounded clip matters only to a quad that reaches into one of its corners' squares.
    // (Cutting quads at those squares costs software GL more in triangles than it saves.)
    const float r = clipRadius;
    const float* c = quad.v[0].clip;
    // Both directions must be near an edge for a corner to be touched. With a clip of 0..100 and
    // radius 10, a quad over x 5..30 and y 20..80 meets the left edge but no corner. Radial quads
    // are left out: 8 | 4 = 12 would lie beyond the kCount programs.
    const bool nearX = quad.x0 < c[0] + r || quad.x1 > c[2] - r, nearY = quad.y0 < c[1] + r || quad.y1 > c[3] - r;
    if (r > 0 && nearX && nearY && quad.program != ui_program::kRadial) {
        Pending rounded = quad;
        rounded.program |= ui_program::kRoundClip;
        for (UiVertex& v : rounded.v) v.clipRadius = r;
        _pending.push_back(rounded);
        return;
    }
    _pending.push_back(quad);
}

// Overlapping quads keep their order because the later one never gets a smaller depth, gets a
// greater one if its key differs, and is otherwise ordered by index. For A and C with one key and
// B with another, B over A and C apart, the depths are 0, 1, 0 and the order A, C, B makes two
// draws. If C also overlapped B its depth would be 2, and there would be three.
void UiGeometry::Flush() {
    const size_t n = _pending.size();
    if (n == 0) return;
    // What a quad binds: its program, and the texture of a textured one.
    struct Key {
        UiProgram program;
        const Texture* texture;
        bool glyphs;
        bool operator==(const Key&) const = default;
    };
    auto keyOf = [](const Pending& p) {
        const bool textured = (p.program & (ui_program::kTextured | ui_program::kRadial)) != 0;
        return Key{p.program, textured ? p.texture : nullptr, textured && p.glyphs};
    };
    std::vector<Key> keys;
    std::vector<uint32_t> key(n), depth(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Key k = keyOf(_pending[i]);
        auto it = std::find(keys.begin(), keys.end(), k);
        // Taken before push_back: for a new key the distance to end() is already the index it is
        // about to get, and the insertion may invalidate `it`.
        key[i] = static_cast<uint32_t>(it - keys.begin());
        if (it == keys.end()) keys.push_back(k);
    }
    // Depth: a quad comes after every earlier quad it overlaps, in a later draw when that one
    // binds something else. Earlier quads are found through a coarse grid over the canvas.
    float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
    for (const Pending& p : _pending) {
        bx0 = std::min(bx0, p.x0);
        by0 = std::min(by0, p.y0);
        bx1 = std::max(bx1, p.x1);
        by1 = std::max(by1, p.y1);
    }
    constexpr int kCells = 32;
    // The lower limit avoids dividing by zero when the quads span no width or height.
    const float cw = std::max(bx1 - bx0, 1e-3f) / kCells, ch = std::max(by1 - by0, 1e-3f) / kCells;
    _cells.resize(kCells * kCells);
    for (auto& cell : _cells) cell.clear();
    auto cellRange = [&](const Pending& p, int& cx0, int& cy0, int& cx1, int& cy1) {
        // The clamp is needed at the far edge, where the division gives about 32 and the last cell
        // is 31.
        cx0 = std::clamp(static_cast<int>((p.x0 - bx0) / cw), 0, kCells - 1);
        cx1 = std::clamp(static_cast<int>((p.x1 - bx0) / cw), 0, kCells - 1);
        cy0 = std::clamp(static_cast<int>((p.y0 - by0) / ch), 0, kCells - 1);
        cy1 = std::clamp(static_cast<int>((p.y1 - by0) / ch), 0, kCells - 1);
    };
    for (size_t i = 0; i < n; ++i) {
        const Pending& p = _pending[i];
        int cx0, cy0, cx1, cy1;
        cellRange(p, cx0, cy0, cx1, cy1);
        uint32_t d = 0;
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx)
                for (uint32_t j : _cells[static_cast<size_t>(cy * kCells + cx)]) {
                    const Pending& o = _pending[j];
                    // Strict comparisons: quads that share just an edge do not overlap and can go
                    // into the same draw. A pair sharing several cells is tested repeatedly, which
                    // does not change the maximum.
                    if (o.x0 < p.x1 && p.x0 < o.x1 && o.y0 < p.y1 && p.y0 < o.y1)
                        d = std::max(d, depth[j] + (key[j] != key[i] ? 1u : 0u));
                }
        depth[i] = d;
        // Entered after the search, so a quad meets earlier ones only and not itself.
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx) _cells[static_cast<size_t>(cy * kCells + cx)].push_back(static_cast<uint32_t>(i));
    }
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
    // The index decides last, so no two entries are equal and the unstable sort has one possible
    // result.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        if (depth[a] != depth[b]) return depth[a] < depth[b];
        if (key[a] != key[b]) return key[a] < key[b];
        return a < b;
    });
    uint32_t open = UINT32_MAX;  // the key of the draw being filled
    for (uint32_t i : order) {
        const Pending& p = _pending[i];
        // Compares keys, not depths, so a draw carries on into the next depth when that begins
        // with the same key.
        if (key[i] != open) {
            const Key& k = keys[key[i]];
            TexturePtr texture;
            if (k.texture) texture = _textures.at(k.texture);
            // The draw takes its own share of the texture, which outlives the clearing of
            // _textures below. firstQuad counts across the canvases added since Clear.
            _draws.push_back({texture, k.glyphs, k.program, static_cast<uint32_t>(_vertices.size() / 4), 0});
            open = key[i];
        }
        ++_draws.back().quadCount;
        _vertices.insert(_vertices.end(), p.v, p.v + 4);
    }
    _pending.clear();
    _textures.clear();
}

void UiGeometry::AddCanvas(Canvas* root, const FontAtlas* font) {
    std::vector<DrawItem> items;
    CollectDrawList(root, items);
    // Stable, so graphics of equal sorting order stay in the order in which they were collected.
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.sortingOrder < b.sortingOrder; });
    for (const DrawItem& it : items) {
        Graphic* g = it.graphic;
        if (!g || !g->IsAlive() || !g->GetRectTransform()) continue;
        const float alpha = it.groupAlpha;
        if (alpha <= 0) continue;
        // Points into `items`; Push copies the limits into the vertices, so nothing keeps the
        // pointer.
        const Clip clip{it.clipped ? &it.clip : nullptr, it.clipRadius};
        if (auto* text = dynamic_cast<Text*>(g)) {
            if (font) AddText(*text, *font, alpha, clip, it.tint);
        } else if (auto* image = dynamic_cast<Image*>(g)) {
            AddImage(*image, alpha, clip, it.tint);  // a control's state colour tints its target
        } else {
            const LocalToCanvas m(*g->GetRectTransform());
            Push(QuadOf(m, g->GetRectTransform()->GetRect()), Tinted(g->color * it.tint, alpha), clip, QuadMode::Textured, nullptr, false);
        }
    }
    // Flushing per canvas keeps the quads of one added later in later draws, with no overlap test
    // between the two.
    Flush();
}

void UiGeometry::AddText(const Text& text, const FontAtlas& font, float alpha, const Clip& clip, Color tint) {
    const std::string& s = text.GetText();
    // Returning before the stamp lets EndFrame drop the layout of a text that has become
    // invisible.
    if (s.empty() || text.color.a * tint.a * alpha <= 0) return;
    const RectTransform& rt = *text.GetRectTransform();
    const Rect r = rt.GetRect();
    CachedText& c = _texts[&text];
    const int style = static_cast<int>(text.GetFontStyle()), align = static_cast<int>(text.alignment);
    // Frame 0 marks an entry just created, as _frame starts at 1. Colour, tint and position are
    // left out of the comparison because they are applied below on each call, so fading or moving
    // a text does not lay it out again.
    if (c.frame == 0 || c.text != s || c.fontSize != text.FontSize() || c.lineSpacing != text.lineSpacing ||
        c.width != r.width || c.height != r.height || c.style != style || c.align != align || c.wrap != text.wrap ||
        c.ellipsis != text.ellipsis) {
        c.text = s;
        c.fontSize = text.FontSize();
        c.lineSpacing = text.lineSpacing;
        c.width = r.width;
        c.height = r.height;
        c.style = style;
        c.align = align;
        c.wrap = text.wrap;
        c.ellipsis = text.ellipsis;
        // Laid out in a box at the origin; the rectangle's own offset is added per glyph below.
        c.layout = LayoutText(font, s, Rect{0, 0, r.width, r.height}, StyleOf(text));
    }
    c.frame = _frame;
    const LocalToCanvas m(rt);
    const Color col = Tinted(text.color * tint, alpha);
    for (const GlyphQuad& gq : c.layout.glyphs) {
        Quad q = QuadOf(m, Rect{gq.rect.x + r.x, gq.rect.y + r.y, gq.rect.width, gq.rect.height});
        q.u0 = gq.u0;
        q.v0 = gq.v0;
        q.u1 = gq.u1;
        q.v1 = gq.v1;
        Push(q, col, clip, QuadMode::Glyph, nullptr, true);
    }
}

void UiGeometry::AddImage(const Image& image, float alpha, const Clip& clip, Color tint) {
    const Color col = Tinted(image.color * tint, alpha);
    if (col.a <= 0) return;
    const RectTransform& rt = *image.GetRectTransform();
    const LocalToCanvas m(rt);
    const TexturePtr& tex = image.texture;
    const Rect r = image.DrawRect();
    if (r.width <= 0 || r.height <= 0) return;
    // At most half the shorter side: on 100 by 40 a radius of 30 becomes 20. The size check above
    // keeps the clamp's upper limit from falling below its lower one.
    const float radius = std::clamp(image.cornerRadius, 0.f, std::min(r.width, r.height) / 2);

    const bool linearFill = image.type == ImageType::Filled && image.fillMethod != FillMethod::Radial360;
    if ((image.type == ImageType::Simple || linearFill) &&
        (radius > 0 || image.outlineWidth > 0 || image.shadowSize > 0)) {
        // One quad for the shape and its shadow: it reaches the blur's end on every side,
        // and the shader places the rounded rectangle (and the shadow under it) inside. A
        // linear fill draws the part it keeps of the whole shape (a progress bar keeps its
        // rounded ends) and casts no shadow.
        if (linearFill && image.FillAmount() <= 0) return;
        const Rect part = linearFill ? LinearFillPart(r, image) : r;
        const float s = linearFill ? 0.f : std::max(image.shadowSize, 0.f);
        // The shadow reaches a third further down than up. With s = 9, a part of 100 by 50 at the
        // origin becomes x -9..109 and y -12..59.
        const Quad q = QuadOfPart(m, r, Rect{part.x - s, part.y - s - s / 3, part.width + 2 * s, part.height + 2 * s + s / 3});
        Params p;
        p.p1 = image.outlineWidth;
        p.p2 = s;
        p.p3 = image.shadowAlpha;
        // The size of the whole shape, not of the part, because the quad's local coordinates are
        // relative to `r` too.
        p.size = {r.width, r.height};
        p.radius = radius;
        p.topAlpha = image.topAlpha;
        Push(q, col, clip, QuadMode::Rounded, tex, false, p);
        return;
    }
    if (image.type == ImageType::Simple && image.topAlpha != 1) {
        Params p;
        p.topAlpha = image.topAlpha;
        Push(QuadOf(m, r), col, clip, QuadMode::Textured, tex, false, p);
        return;
    }

    if (image.type == ImageType::Filled) {
        const float fill = image.FillAmount();
        if (fill <= 0) return;
        if (image.fillMethod == FillMethod::Radial360) {
            Params p;
            // The quad spans the full rectangle; the fraction, start and direction travel in the
            // parameters, in the order UiVertex lists for Radial.
            p.p1 = fill;
            p.p2 = static_cast<float>(image.fillOrigin);
            p.p3 = image.fillClockwise ? 1.f : 0.f;
            Push(QuadOf(m, r), col, clip, QuadMode::Radial, tex, false, p);
            return;
        }
        Quad q = QuadOfPart(m, r, LinearFillPart(r, image));
        Push(q, col, clip, QuadMode::Textured, tex, false);
        return;
    }

    // Needs a texture with pixels, since the borders are divided by its size; otherwise the image
    // is stretched whole.
    const bool sliced = image.type == ImageType::Sliced && tex && !tex->Empty() &&
                        (image.border[0] > 0 || image.border[1] > 0 || image.border[2] > 0 || image.border[3] > 0);
    if (!sliced) {
        Push(QuadOf(m, r), col, clip, QuadMode::Textured, tex, false);
        return;
    }
    // Nine patches: borders unstretched (one texture pixel per layout unit), shrunk
    // together when the rectangle is smaller than the borders.
    const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
    float bl = image.border[0], bb = image.border[1], br = image.border[2], bt = image.border[3];
    // Borders of 20 + 20 on a width of 30 scale by 0.75 to 15 each, leaving a centre of no width
    // that the loop skips. The texture coordinates below use the unscaled borders, so the corners
    // shrink rather than being cropped.
    const float sx = bl + br > r.width ? r.width / (bl + br) : 1.f;
    const float sy = bb + bt > r.height ? r.height / (bb + bt) : 1.f;
    const float xs[4] = {r.xMin(), r.xMin() + bl * sx, r.xMax() - br * sx, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bb * sy, r.yMax() - bt * sy, r.yMax()};
    const float us[4] = {0, bl / tw, 1 - br / tw, 1};
    const float vs[4] = {1, 1 - bb / th, bt / th, 0};  // bottom to top
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            Quad q = QuadOf(m, Rect{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]});
            q.u0 = us[i];
            q.u1 = us[i + 1];
            // ys runs upwards and v downwards, so the patch's top edge, v0, takes the entry at j +
            // 1.
            q.v0 = vs[j + 1];
            q.v1 = vs[j];
            Push(q, col, clip, QuadMode::Textured, tex, false);
        }
}

}  // namespace lv
