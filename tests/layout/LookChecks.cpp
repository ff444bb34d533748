/*
 * Inspects the UI as it stands and reports, as messages and counts, where its look breaks.
 * CheckLook forces a layout, flattens the canvases into one paint-ordered list with Drawn, and
 * hands that list to the text, overlap, icon and corner checks; the card check walks the object
 * tree instead. Texts, overlaps and cards are judged by geometry alone, while icons and corners
 * are judged by rendering frames with and without an element and comparing pixels. Those two
 * checks alter colours and shadow sizes on the live elements, so the old values have to go back
 * before they return.
 */
#include "LookChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <functional>

#include "menus/CategoryItem.h"
#include "menus/ContentItem.h"
#include "platform/engine/Object.h"
#include "platform/image/Texture.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Icons.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "platform/render/UiGeometry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"

namespace lv::test {

namespace {

// The walk starts at the object itself, so a root counts as below itself. With no roots given,
// everything matches.
bool Below(const Object* o, const std::vector<Object*>& roots) {
    if (roots.empty()) return true;
    for (; o; o = o->Parent())
        if (std::find(roots.begin(), roots.end(), o) != roots.end()) return true;
    return false;
}

// One graphic of the paint order. Its index carries meaning too: Covered takes a higher index as
// painted later. Graphics outside the roots stay in the list with `checked` false, because they
// can still hide a checked one.
struct Item {
    DrawItem d;
    float alpha;    // what shows of it: colour, tint and fade groups
    bool checked;   // below the roots
    bool onScreen;  // `px` is where it lands in the frame
    Rect px;
};

// Everything drawn now below the roots, in the order the renderer draws it: world-space
// canvases by sorting order, then farthest first; then screen-space ones by sorting order.
std::vector<Item> Drawn(const std::vector<Object*>& roots) {
    std::vector<Canvas*> canvases;
    // The rect transform is required here because the sort below dereferences it for world-space
    // canvases.
    for (Canvas* c : Canvas::Roots())
        if (c->IsAlive() && c->IsActiveAndEnabled() && c->GetRectTransform()) canvases.push_back(c);
    Camera* cam = Camera::Main();
    // Without a main camera the origin merely keeps the distance comparison defined; world-space
    // canvases are then skipped in the loop below.
    const Vec3 eye = cam ? cam->GetObject()->Position() : Vec3{};
    auto world = [](const Canvas* c) { return c->GetRenderMode() == RenderMode::WorldSpace; };
    // Stable, so screen-space canvases of equal order keep their order in Canvas::Roots(). Two
    // world canvases of order 0 at distances 2 and 5 come out as 5, then 2, and a screen-space
    // canvas of order -1 still follows both.
    std::stable_sort(canvases.begin(), canvases.end(), [&](const Canvas* a, const Canvas* b) {
        if (world(a) != world(b)) return world(a);
        if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
        if (!world(a)) return false;
        return Vec3::Distance(eye, a->GetRectTransform()->WorldCenter()) > Vec3::Distance(eye, b->GetRectTransform()->WorldCenter());
    });
    std::vector<Item> out;
    for (Canvas* c : canvases) {
        if (world(c) && !cam) continue;
        std::vector<DrawItem> items;
        CollectDrawList(c, items);
        // This orders items within one canvas only, so a high sortingOrder cannot lift an item
        // above a later canvas. Ties keep the order CollectDrawList gave.
        std::stable_sort(items.begin(), items.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.sortingOrder < b.sortingOrder; });
        for (const DrawItem& d : items) {
            if (!d.graphic) continue;
            // The three factors multiply: a fade group at 0.5, a colour alpha of 0.8 and a tint of
            // 0.5 leave 0.2. At 0.01 or less the item is dropped, so it is neither checked nor
            // counted as cover.
            const float a = d.groupAlpha * d.graphic->color.a * d.tint.a;
            if (a <= 0.01f) continue;
            Rect px{};
            // `px` has meaning only when this succeeds, so code that reads it tests `onScreen`
            // first.
            const bool onScreen = Renderer::ScreenRectOf(*d.graphic->GetRectTransform(), px);
            out.push_back({d, a, Below(d.graphic->GetObject(), roots), onScreen, px});
        }
    }
    return out;
}

// Whether something drawn after item `i` covers much of `area` (pixels).
bool Covered(const std::vector<Item>& items, size_t i, const Rect& area) {
    for (size_t j = i + 1; j < items.size(); ++j) {
        const Item& o = items[j];
        // Something fainter than 0.3 lets what lies under it show through, so it does not count as
        // cover.
        if (!o.onScreen || o.alpha < 0.3f) continue;
        const float w = std::min(area.xMax(), o.px.xMax()) - std::max(area.xMin(), o.px.xMin());
        const float h = std::min(area.yMax(), o.px.yMax()) - std::max(area.yMin(), o.px.yMin());
        // For an area of 100x50 the limit is 1000 square pixels: an overlap of 30x40 covers it,
        // one of 20x40 does not. Each later item is measured alone; small overlaps are not added
        // up.
        if (w > 0 && h > 0 && w * h > 0.2f * area.width * area.height) return true;
    }
    return false;
}

std::string PathOf(const Object* o) { return o->Path(); }

// The bounding box of a text's glyphs in its local space, laid out as the renderer does.
bool InkOf(const Text& text, Rect& ink, float& advance) {
    // On a false return (no font, empty text or no glyphs) `ink` and `advance` are left as they
    // were, so callers must test the result before using them.
    const FontAtlas* font = FontAtlas::Shared();
    if (!font || text.GetText().empty()) return false;
    const Rect r = text.GetRectTransform()->GetRect();
    // The text is laid out in a box of the same size placed at 0,0, and the box's real origin is
    // added back at the end. With r.x at -50, a glyph at 10 ends up at -40.
    const TextLayoutResult layout = LayoutText(*font, text.GetText(), Rect{0, 0, r.width, r.height}, StyleOf(text));
    if (layout.glyphs.empty()) return false;
    // The seeds lie far outside any real layout, so the first glyph replaces all four.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const GlyphQuad& g : layout.glyphs) {
        x0 = std::min(x0, g.rect.xMin());
        y0 = std::min(y0, g.rect.yMin());
        x1 = std::max(x1, g.rect.xMax());
        y1 = std::max(y1, g.rect.yMax());
    }
    ink = Rect{x0 + r.x, y0 + r.y, x1 - x0, y1 - y0};
    advance = layout.width;
    return true;
}

// Only the first code point decides, so an icon followed by words still counts as an icon.
bool IsIcon(const Text& t) {
    const auto cps = DecodeUtf8(t.GetText());
    return !cps.empty() && IsIconCodePoint(cps[0]);
}

// The tolerance widens `outer` on all four sides: with 1, an inner box starting at 9.2 still fits
// an outer one starting at 10.
bool Contains(const Rect& outer, const Rect& inner, float tolerance) {
    return inner.xMin() >= outer.xMin() - tolerance && inner.yMin() >= outer.yMin() - tolerance &&
           inner.xMax() <= outer.xMax() + tolerance && inner.yMax() <= outer.yMax() + tolerance;
}

// A rectangle of `rt`'s local space in its canvas's coordinates.
Rect ToCanvas(const RectTransform& rt, const Rect& local) {
    // Two opposite corners suffice for a transform that only moves and scales; min and abs keep
    // the size positive if it mirrors an axis.
    const CanvasTransform t = rt.GetCanvasTransform();
    const Vec2 a = t.Apply({local.xMin(), local.yMin()}), b = t.Apply({local.xMax(), local.yMax()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Whether a mask above (a scroll view's viewport) leaves all of the ink (local space) shown.
bool Shown(const Item& it, const RectTransform& rt, const Rect& ink) {
    // Ink that the mask cuts even partly counts as not shown, so callers leave such an element out
    // instead of judging half of it.
    return !it.d.clipped || Contains(it.d.clip, ToCanvas(rt, ink), 1);
}

struct Frame {
    Texture t;
    // A failed read adds its own problem to the list, so the caller only has to stop.
    bool Read(std::vector<std::string>& problems) {
        std::string why;
        if (Renderer::ReadFrame(t, &why)) return true;
        problems.push_back("cannot draw the frame: " + why);
        return false;
    }
    const uint8_t* At(int x, int y) const {
        // Clamping lets a box that runs off the frame read the nearest edge pixel instead of
        // memory outside the buffer. It needs a frame of at least one pixel, so call it only after
        // a successful Read. Four bytes per pixel: in a frame 1080 wide, x 10 and y 2 give offset
        // (2 * 1080 + 10) * 4 = 8680.
        x = std::clamp(x, 0, t.width - 1);
        y = std::clamp(y, 0, t.height - 1);
        return &t.rgba[(static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4];
    }
};

// The largest difference of the three colour channels, with alpha ignored: (200, 10, 10) against
// (190, 60, 10) gives 50.
int Difference(const uint8_t* a, const uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// Box and ink are compared in the text's own local space, so a text is checked even when it is off
// screen, covered or scrolled out of view.
void CheckTexts(const std::vector<Item>& items, LookReport& report) {
    for (const Item& it : items) {
        const auto* text = dynamic_cast<const Text*>(it.d.graphic);
        if (!text || !it.checked) continue;
        Rect ink;
        float advance = 0;
        if (!InkOf(*text, ink, advance)) continue;
        ++report.texts;
        // A glyph's ink may stand a little past its advance (the hook of a "j"): a side
        // bearing, not a clipped text.
        const float bearing = std::max(1.f, 0.06f * text->FontSize());
        const Rect box = text->GetRectTransform()->GetRect();
        // Contains adds a tolerance of 1, hence the `- 1`. At font size 50 the bearing is 3: the
        // box grows by 2 on each side and the tolerance makes it 3, while the height gets only the
        // tolerance. The advance may then exceed the box by 6.
        const Rect inside{box.x - bearing + 1, box.y, box.width + 2 * (bearing - 1), box.height};
        if (!Contains(inside, ink, 1) || advance > box.width + 2 * bearing) {
            report.problems.push_back(fmt::format("{}: \"{}\" is clipped: it needs {:.0f}x{:.0f} at {:.0f},{:.0f}, its box is "
                                                  "{:.0f}x{:.0f} at {:.0f},{:.0f}",
                                                  PathOf(text->GetObject()), text->GetText(), ink.width, ink.height, ink.x,
                                                  ink.y, box.width, box.height, box.x, box.y));
        }
    }
}

// No two texts of a canvas draw over each other, unless something drawn later covers them
// (a pop-up over a screen).
void CheckOverlaps(const std::vector<Item>& items, LookReport& report) {
    struct Ink {
        size_t index;
        const Text* text;
        const Canvas* canvas;
        Rect rect;  // canvas coordinates
    };
    std::vector<Ink> inks;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        const auto* text = dynamic_cast<const Text*>(it.d.graphic);
        // The cover test takes the text's whole box in pixels, whereas the pairs below compare
        // glyph boxes in canvas coordinates.
        if (!text || !it.checked || !it.onScreen || it.alpha < 0.3f || Covered(items, i, it.px)) continue;
        Rect ink;
        float advance = 0;
        if (!InkOf(*text, ink, advance) || !Shown(it, *text->GetRectTransform(), ink)) continue;
        Canvas* canvas = text->GetObject()->GetComponentInParent<Canvas>();
        // Grouping by root canvas means texts in two canvases nested under one root are still
        // compared, while those under different roots are not.
        inks.push_back({i, text, canvas ? canvas->RootCanvas() : nullptr, ToCanvas(*text->GetRectTransform(), ink)});
    }
    // Starting `b` after `a` visits each pair once and never pairs a text with itself.
    for (size_t a = 0; a < inks.size(); ++a)
        for (size_t b = a + 1; b < inks.size(); ++b) {
            if (inks[a].canvas != inks[b].canvas) continue;
            const Rect& p = inks[a].rect;
            const Rect& q = inks[b].rect;
            // Boxes that lie apart give a negative value. Spans of 0 to 100 and 97 to 200 give 3,
            // which is over the limit of 2, but a problem needs both directions over it.
            const float w = std::min(p.xMax(), q.xMax()) - std::max(p.xMin(), q.xMin());
            const float h = std::min(p.yMax(), q.yMax()) - std::max(p.yMin(), q.yMin());
            if (w > 2 && h > 2)
                report.problems.push_back(fmt::format("\"{}\" ({}) and \"{}\" ({}) overlap by {:.0f}x{:.0f}",
                                                      inks[a].text->GetText(), PathOf(inks[a].text->GetObject()),
                                                      inks[b].text->GetText(), PathOf(inks[b].text->GetObject()), w, h));
        }
}

// A card's title sits on its face: a content card's name, a category tile's label.
void CheckCards(const std::vector<Object*>& roots, LookReport& report) {
    std::vector<std::pair<const Text*, Object*>> cards;
    for (Canvas* c : Canvas::Roots()) {
        if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
        // A std::function because the lambda calls itself. An inactive object ends the walk for
        // its whole branch.
        std::function<void(Object*)> walk = [&](Object* o) {
            if (!o->ActiveInHierarchy()) return;
            // Cards are gathered from all active canvases and filtered by the roots afterwards. A
            // missing "Face" is stored as null and skipped in the loop below.
            if (auto* item = o->GetComponent<ContentItem>(); item && item->nameText)
                cards.emplace_back(item->nameText.Get(), o->Find("Face"));
            if (auto* tile = o->GetComponent<CategoryItem>(); tile && tile->label)
                cards.emplace_back(tile->label.Get(), o->Find("Face"));
            for (Object* ch : o->Children()) walk(ch);
        };
        walk(c->GetObject());
    }
    for (const auto& [title, face] : cards) {
        if (!Below(title->GetObject(), roots) || !Ui::IsVisible(title->GetObject())) continue;
        Rect ink;
        float advance = 0;
        if (!face || !InkOf(*title, ink, advance)) continue;
        // Counted only once both face and ink are known, so the number stands for comparisons
        // really made.
        ++report.cards;
        const Rect inkOnCanvas = ToCanvas(*title->GetRectTransform(), ink);
        const RectTransform* faceRt = RectTransform::Of(face);
        // Title and face each have their own local space, so both are brought to canvas
        // coordinates before they are compared.
        const Rect faceOnCanvas = ToCanvas(*faceRt, faceRt->GetRect());
        if (!Contains(faceOnCanvas, inkOnCanvas, 1))
            report.problems.push_back(fmt::format("{}: the title \"{}\" leaves its card", PathOf(title->GetObject()),
                                                  title->GetText()));
    }
}

// The icons of controls: a frame with them and one without differ where each icon's glyphs
// are (icons of controls that take no input, or that something covers, are left out).
void CheckIcons(const std::vector<Item>& items, LookReport& report) {
    struct Icon {
        Text* text;
        Rect ink;  // pixels
    };
    std::vector<Icon> icons;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        auto* text = dynamic_cast<Text*>(it.d.graphic);
        if (!text || !it.checked || !it.onScreen || !IsIcon(*text) || it.alpha < 0.5f) continue;
        const Selectable* control = nullptr;
        // Takes the nearest Selectable, starting with the icon's own object. An icon with none
        // above it belongs to no control and is skipped.
        for (const Object* o = text->GetObject(); o && !control; o = o->Parent()) control = o->GetComponent<Selectable>();
        if (!control || !control->IsInteractable()) continue;
        Rect ink;
        float advance = 0;
        if (!InkOf(*text, ink, advance)) {
            report.problems.push_back(PathOf(text->GetObject()) + ": the icon has no glyph (is the icon font there?)");
            continue;
        }
        if (!Shown(it, *text->GetRectTransform(), ink)) continue;  // scrolled out of its view
        const Rect local = text->GetRectTransform()->GetRect();
        // Pixels per local unit, with a floor on the divisor for a collapsed box. A box 40 units
        // high shown 80 pixels high gives 2; if its top is at 20 and the ink's top at 15, the ink
        // starts (20 - 15) * 2 = 10 pixels below the box's top row.
        const float sx = it.px.width / std::max(local.width, 1e-3f), sy = it.px.height / std::max(local.height, 1e-3f);
        // Local y grows upwards, pixel rows downwards.
        const Rect px{it.px.x + (ink.x - local.x) * sx, it.px.y + (local.yMax() - ink.yMax()) * sy, ink.width * sx,
                      ink.height * sy};
        if (!Covered(items, i, px)) icons.push_back({text, px});
    }
    if (icons.empty()) return;
    Frame with, without;
    if (!with.Read(report.problems)) return;
    std::vector<Color> colours;
    // All icons are made transparent together, so two frames serve however many there are.
    // `colours` runs parallel to `icons`.
    for (const Icon& icon : icons) {
        colours.push_back(icon.text->color);
        icon.text->color.a = 0;
    }
    const bool ok = without.Read(report.problems);
    // Restored before `ok` is tested, or a failed read would leave the icons invisible.
    for (size_t i = 0; i < icons.size(); ++i) icons[i].text->color = colours[i];
    if (!ok) return;
    for (const Icon& icon : icons) {
        ++report.icons;
        int changed = 0, area = 0;
        // The range is rounded outwards: ink from 10.4 to 19.2 is read as rows 10 to 19.
        for (int y = static_cast<int>(icon.ink.yMin()); y < static_cast<int>(std::ceil(icon.ink.yMax())); ++y)
            for (int x = static_cast<int>(icon.ink.xMin()); x < static_cast<int>(std::ceil(icon.ink.xMax())); ++x) {
                ++area;
                changed += Difference(with.At(x, y), without.At(x, y)) > 40;
            }
        // A tenth of the box must change, and at least 3 pixels: a 24x24 box needs 57 of its 576,
        // a box of 20 pixels needs 3.
        if (changed < std::max(3, area / 10))
            report.problems.push_back(fmt::format("{}: the icon draws nothing ({} of {} pixels)",
                                                  PathOf(icon.text->GetObject()), changed, area));
    }
}

// Rounded corners: the pixel just inside a corner of the element's box, outside its radius,
// is the same with the element (and all below it) drawn and not drawn. Shadows are off for
// this: they fall there on purpose.
void CheckCorners(const std::vector<Item>& items, LookReport& report) {
    struct Corner {
        Image* image;
        Rect px;
    };
    std::vector<Corner> candidates;
    for (const Item& it : items) {
        auto* image = dynamic_cast<Image*>(it.d.graphic);
        if (!image || !it.checked || !it.onScreen || image->cornerRadius <= 0 || it.alpha < 0.2f ||
            image->type != ImageType::Simple)
            continue;
        const Rect px = it.px;
        // Only boxes seen square-on (a panel turned in the world has no pixel corners).
        Vec3 w[4];
        image->GetRectTransform()->GetWorldCorners(w);
        const Rect local = image->GetRectTransform()->GetRect();
        const float scale = px.width / std::max(local.width, 1e-3f);
        // The radius cannot exceed half the shorter side: 50 on a 40x20 box becomes 10, or 20
        // pixels at scale 2. Below 8 pixels the sampled pixel could fall inside the arc: for a box
        // starting on a whole pixel, radius 4 already reaches it.
        const float radius = std::min(image->cornerRadius, std::min(local.width, local.height) / 2) * scale;
        if (radius < 8 || px.width < 20 || px.height < 20) continue;
        // The two scales may differ by 2 percent: 2.0 across and 1.95 down is skipped.
        if (std::abs(px.height / std::max(local.height, 1e-3f) - scale) > scale * 0.02f) continue;
        candidates.push_back({image, px});
    }
    if (candidates.empty()) return;

    // Shadows off (everything below the roots), then the frame with every element.
    std::vector<std::pair<Image*, float>> shadows;
    // This takes in each listed image with a shadow, below the roots or not. The sizes go back on
    // the last line of the function, so there must be no early return from here on.
    for (const Item& it : items)
        if (auto* img = dynamic_cast<Image*>(it.d.graphic); img && img->shadowSize > 0) {
            shadows.emplace_back(img, img->shadowSize);
            img->shadowSize = 0;
        }
    // This one frame is compared with every batch, so a batch's elements must be shown again
    // before the next is hidden.
    Frame all;
    const bool ok = all.Read(report.problems);

    // Elements whose boxes do not touch are hidden together.
    std::vector<bool> done(candidates.size(), false);
    // `ok` is part of the loop condition rather than a reason to return, so that the shadows are
    // still restored after a failed read.
    for (size_t first = 0; ok && first < candidates.size(); ++first) {
        if (done[first]) continue;
        std::vector<size_t> batch;
        // Greedy grouping, one render per batch. If A and B overlap and C is clear of both, the
        // batches are {A, C} and {B}. The first open candidate always gets in, since the batch is
        // still empty, so the outer loop advances.
        for (size_t i = first; i < candidates.size(); ++i) {
            if (done[i]) continue;
            const Rect& r = candidates[i].px;
            bool clear = true;
            for (size_t j : batch) {
                const Rect& o = candidates[j].px;
                // Boxes need a gap of 2 pixels: beside one ending at 100, a box starting at 101
                // clashes and one starting at 102 does not.
                if (r.xMin() < o.xMax() + 2 && o.xMin() < r.xMax() + 2 && r.yMin() < o.yMax() + 2 && o.yMin() < r.yMax() + 2)
                    clear = false;
            }
            if (clear) {
                batch.push_back(i);
                done[i] = true;
            }
        }
        // Hidden by their colours alone: nothing else about them changes.
        std::vector<std::pair<Graphic*, float>> hidden;
        for (size_t i : batch) {
            std::function<void(Object*)> hide = [&](Object* o) {
                for (auto& c : o->Components())
                    if (auto* g = dynamic_cast<Graphic*>(c.get())) {
                        hidden.emplace_back(g, g->color.a);
                        g->color.a = 0;
                    }
                for (Object* ch : o->Children()) hide(ch);
            };
            hide(candidates[i].image->GetObject());
        }
        Frame without;
        const bool read = without.Read(report.problems);
        // Put back before the break below, which would otherwise leave the batch hidden.
        for (auto& [g, a] : hidden) g->color.a = a;
        if (!read) break;
        for (size_t i : batch) {
            const Rect& r = candidates[i].px;
            ++report.corners;
            // Samples lie a pixel or two inside the box, away from its blended edge: a box from
            // 10.3 to 110.6 is sampled at 12 and 108.
            const int x0 = static_cast<int>(std::ceil(r.xMin())) + 1, x1 = static_cast<int>(r.xMax()) - 2;
            const int y0 = static_cast<int>(std::ceil(r.yMin())) + 1, y1 = static_cast<int>(r.yMax()) - 2;
            for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
                // Skipped explicitly because At would clamp to an edge pixel, which is not this
                // corner.
                if (x < 0 || y < 0 || x >= all.t.width || y >= all.t.height) continue;  // off the frame
                const int d = Difference(all.At(x, y), without.At(x, y));
                if (d > 12) {
                    // The file names are fixed, so a later failure overwrites the images of an
                    // earlier one.
                    if (const char* dir = std::getenv("LV_LOOK_FRAMES")) {  // the two frames, to look at
                        all.t.SavePng(std::string(dir) + "/corner-with.png");
                        without.t.SavePng(std::string(dir) + "/corner-without.png");
                    }
                    report.problems.push_back(fmt::format(
                        "{}: drawn outside its rounded corner at pixel {},{} (by {}; its box {:.0f},{:.0f} {:.0f}x{:.0f} of "
                        "{}x{})",
                        PathOf(candidates[i].image->GetObject()), x, y, d, r.x, r.y, r.width, r.height, all.t.width,
                        all.t.height));
                    // One bad corner is enough, so an element is reported at most once.
                    break;
                }
            }
        }
    }
    for (auto& [img, s] : shadows) img->shadowSize = s;
}

}  // namespace

LookReport CheckLook(const std::vector<Object*>& roots) {
    LookReport report;
    // Layout comes first because Drawn stores rectangles. The checks share that one list of stored
    // rectangles and raw pointers, so nothing between them may move or destroy elements.
    Ui::ForceLayout();
    const std::vector<Item> items = Drawn(roots);
    CheckTexts(items, report);
    CheckOverlaps(items, report);
    CheckCards(roots, report);
    CheckIcons(items, report);
    CheckCorners(items, report);
    return report;
}

}  // namespace lv::test
