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
    Vec2 origin, ax, ay;
    explicit LocalToCanvas(const RectTransform& rt) {
        origin = rt.LocalToCanvas({0, 0});
        ax = rt.LocalToCanvas({1, 0}) - origin;
        ay = rt.LocalToCanvas({0, 1}) - origin;
    }
    Vec2 operator()(float x, float y) const { return origin + ax * x + ay * y; }
};

UiGeometry::Quad QuadOf(const LocalToCanvas& m, const Rect& r) {
    UiGeometry::Quad q;
    q.p[0] = m(r.xMin(), r.yMin());
    q.p[1] = m(r.xMin(), r.yMax());
    q.p[2] = m(r.xMax(), r.yMax());
    q.p[3] = m(r.xMax(), r.yMin());
    return q;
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
    const int a = static_cast<int>(text.alignment);
    s.horizontal = static_cast<HAlign>(a % 3);
    s.vertical = static_cast<VAlign>(a / 3);
    s.wrap = text.wrap;
    s.lineSpacing = text.lineSpacing;
    return s;
}

void UiGeometry::Clear() {
    _vertices.clear();
    _draws.clear();
}

void UiGeometry::EndFrame() {
    std::erase_if(_texts, [this](const auto& kv) { return kv.second.frame != _frame; });
    ++_frame;
}

void UiGeometry::Push(const Quad& q, const Color& c, const Rect* clip, QuadMode mode, const TexturePtr& tex, bool glyphs,
                      float fill, int origin, bool clockwise) {
    const bool radial = mode == QuadMode::Radial;
    if (_draws.empty() || _draws.back().glyphs != glyphs || _draws.back().texture != tex || _draws.back().radial != radial)
        _draws.push_back({tex, glyphs, radial, static_cast<uint32_t>(_vertices.size() / 4), 0});
    ++_draws.back().quadCount;
    float cr[4] = {-1e30f, -1e30f, 1e30f, 1e30f};
    if (clip) {
        cr[0] = clip->xMin();
        cr[1] = clip->yMin();
        cr[2] = clip->xMax();
        cr[3] = clip->yMax();
    }
    const float us[4] = {q.u0, q.u0, q.u1, q.u1};
    const float vs[4] = {q.v1, q.v0, q.v0, q.v1};
    const float lus[4] = {q.l0.x, q.l0.x, q.l1.x, q.l1.x};
    const float lvs[4] = {q.l0.y, q.l1.y, q.l1.y, q.l0.y};
    for (int i = 0; i < 4; ++i) {
        UiVertex v{};
        v.x = q.p[i].x;
        v.y = q.p[i].y;
        v.u = us[i];
        v.v = vs[i];
        v.r = c.r;
        v.g = c.g;
        v.b = c.b;
        v.a = c.a;
        std::copy(cr, cr + 4, v.clip);
        v.lu = lus[i];
        v.lv = lvs[i];
        v.mode = static_cast<float>(mode);
        v.fill = fill;
        v.origin = static_cast<float>(origin);
        v.clockwise = clockwise ? 1.f : 0.f;
        _vertices.push_back(v);
    }
}

void UiGeometry::AddCanvas(Canvas* root, const FontAtlas* font) {
    std::vector<DrawItem> items;
    CollectDrawList(root, items);
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.sortingOrder < b.sortingOrder; });
    for (const DrawItem& it : items) {
        Graphic* g = it.graphic;
        if (!g || !g->IsAlive() || !g->GetRectTransform()) continue;
        const float alpha = it.groupAlpha;
        if (alpha <= 0) continue;
        const Rect* clip = it.clipped ? &it.clip : nullptr;
        if (auto* text = dynamic_cast<Text*>(g)) {
            if (font) AddText(*text, *font, alpha, clip, it.tint);
        } else if (auto* image = dynamic_cast<Image*>(g)) {
            AddImage(*image, alpha, clip, it.tint);  // a control's state colour tints its target
        } else {
            const LocalToCanvas m(*g->GetRectTransform());
            Push(QuadOf(m, g->GetRectTransform()->GetRect()), Tinted(g->color * it.tint, alpha), clip, QuadMode::Textured, nullptr, false);
        }
    }
}

void UiGeometry::AddText(const Text& text, const FontAtlas& font, float alpha, const Rect* clip, Color tint) {
    const std::string& s = text.GetText();
    if (s.empty() || text.color.a * tint.a * alpha <= 0) return;
    const RectTransform& rt = *text.GetRectTransform();
    const Rect r = rt.GetRect();
    CachedText& c = _texts[&text];
    const int style = static_cast<int>(text.GetFontStyle()), align = static_cast<int>(text.alignment);
    if (c.frame == 0 || c.text != s || c.fontSize != text.FontSize() || c.lineSpacing != text.lineSpacing ||
        c.width != r.width || c.height != r.height || c.style != style || c.align != align || c.wrap != text.wrap) {
        c.text = s;
        c.fontSize = text.FontSize();
        c.lineSpacing = text.lineSpacing;
        c.width = r.width;
        c.height = r.height;
        c.style = style;
        c.align = align;
        c.wrap = text.wrap;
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

void UiGeometry::AddImage(const Image& image, float alpha, const Rect* clip, Color tint) {
    const Color col = Tinted(image.color * tint, alpha);
    if (col.a <= 0) return;
    const RectTransform& rt = *image.GetRectTransform();
    const LocalToCanvas m(rt);
    const TexturePtr& tex = image.texture;
    const Rect r = image.DrawRect();
    if (r.width <= 0 || r.height <= 0) return;

    if (image.type == ImageType::Filled) {
        const float fill = image.FillAmount();
        if (fill <= 0) return;
        if (image.fillMethod == FillMethod::Radial360) {
            Push(QuadOf(m, r), col, clip, QuadMode::Radial, tex, false, fill, static_cast<int>(image.fillOrigin),
                 image.fillClockwise);
            return;
        }
        // Linear fills keep the part from the origin edge (0: left / bottom, 1: right / top).
        const bool fromFar = (static_cast<int>(image.fillOrigin) & 1) != 0;
        Rect part = r;
        Quad q;
        if (image.fillMethod == FillMethod::Horizontal) {
            part.width = r.width * fill;
            if (fromFar) part.x = r.xMax() - part.width;
            q = QuadOf(m, part);
            q.u0 = fromFar ? 1 - fill : 0;
            q.u1 = fromFar ? 1 : fill;
        } else {
            part.height = r.height * fill;
            if (fromFar) part.y = r.yMax() - part.height;
            q = QuadOf(m, part);
            q.v0 = fromFar ? 0 : 1 - fill;
            q.v1 = fromFar ? fill : 1;
        }
        Push(q, col, clip, QuadMode::Textured, tex, false);
        return;
    }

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
            q.v0 = vs[j + 1];
            q.v1 = vs[j];
            Push(q, col, clip, QuadMode::Textured, tex, false);
        }
}

}  // namespace lv
