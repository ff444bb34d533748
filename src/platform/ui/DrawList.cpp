#include "platform/ui/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace lv {

namespace {
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Local space → the root canvas's local space (3-D, so rotated depth offsets count too).
struct Affine {
    Vec3 o{}, c0{1, 0, 0}, c1{0, 1, 0}, c2{0, 0, 1};
    Vec3 Apply(Vec3 p) const { return o + c0 * p.x + c1 * p.y + c2 * p.z; }
    Vec3 Linear(Vec3 p) const { return c0 * p.x + c1 * p.y + c2 * p.z; }
};

struct Frame {
    bool hasRect = false;
    Rect rect{};
    Affine toRoot;
};

CanvasTransform ToCanvas(const Affine& a, const Rect& rootRect) {
    CanvasTransform t;
    t.origin = {a.o.x - rootRect.x, a.o.y - rootRect.y};
    t.axisX = {a.c0.x, a.c0.y};
    t.axisY = {a.c1.x, a.c1.y};
    return t;
}

// Controls on the path from the root: their target graphic may sit on a child (a button's
// state layer).
using Controls = std::vector<const Selectable*>;

void Walk(Object* o, DrawItem state, const Frame& parent, const Rect& rootRect, std::vector<DrawItem>& out, bool isRoot,
          Controls& controls) {
    if (!o->ActiveInHierarchy()) return;
    Frame f;
    CanvasTransform canvasT;
    RectTransform* rt = RectTransform::Of(o);
    if (rt) {
        f.hasRect = true;
        if (isRoot) {
            f.rect = rootRect;
        } else if (parent.hasRect) {
            const Vec2 lp = rt->PivotInParent(parent.rect);
            f.rect = rt->RectInParent(parent.rect);
            const Quat r = o->localRotation;
            const Vec3 s = o->localScale;
            f.toRoot.o = parent.toRoot.Apply({lp.x, lp.y, o->localPosition.z});
            f.toRoot.c0 = parent.toRoot.Linear(r * Vec3{s.x, 0, 0});
            f.toRoot.c1 = parent.toRoot.Linear(r * Vec3{0, s.y, 0});
            f.toRoot.c2 = parent.toRoot.Linear(r * Vec3{0, 0, s.z});
        } else {
            // Below an object without a rectangle: measured on its own, as RectTransform does.
            f.rect = rt->GetRect();
        }
        canvasT = parent.hasRect || isRoot ? ToCanvas(f.toRoot, rootRect) : rt->GetCanvasTransform();
    }
    static const std::vector<UiPart> kNone;
    const std::vector<UiPart>& parts = rt ? rt->Parts() : kNone;
    // A mask clips what is below its object; its object's own graphics (a card's face and its
    // shadow) keep the clip from above.
    bool ownClipped = state.clipped;
    Rect ownClip = state.clip;
    float ownClipRadius = state.clipRadius;
    for (const UiPart& part : parts) {
        if (auto* g = part.group) {
            state.groupAlpha = g->ignoreParentGroups ? g->alpha : state.groupAlpha * g->alpha;
            state.blocksRaycasts = g->ignoreParentGroups ? g->blocksRaycasts : state.blocksRaycasts && g->blocksRaycasts;
        } else if (part.mask) {
            ownClipped = state.clipped;
            ownClip = state.clip;
            ownClipRadius = state.clipRadius;
            const Vec2 a = canvasT.Apply({f.rect.xMin(), f.rect.yMin()}), b = canvasT.Apply({f.rect.xMax(), f.rect.yMax()});
            const Vec2 a2 = canvasT.Apply({f.rect.xMin(), f.rect.yMax()}), b2 = canvasT.Apply({f.rect.xMax(), f.rect.yMin()});
            const float x0 = std::min({a.x, b.x, a2.x, b2.x}), x1 = std::max({a.x, b.x, a2.x, b2.x});
            const float y0 = std::min({a.y, b.y, a2.y, b2.y}), y1 = std::max({a.y, b.y, a2.y, b2.y});
            const Rect r{x0, y0, x1 - x0, y1 - y0};
            const bool within = state.clipped && r.xMin() <= state.clip.xMin() && r.yMin() <= state.clip.yMin() &&
                                r.xMax() >= state.clip.xMax() && r.yMax() >= state.clip.yMax();
            state.clip = state.clipped ? Intersect(state.clip, r) : r;
            state.clipped = true;
            // A rounded mask rounds the clip (its radius scaled into canvas units); a square
            // one that narrows the clip squares it again.
            const auto* m = static_cast<const RectMask*>(part.behaviour);
            if (m->cornerRadius > 0)
                state.clipRadius = m->cornerRadius * std::sqrt(std::abs(canvasT.axisX.x * canvasT.axisY.y -
                                                                        canvasT.axisX.y * canvasT.axisY.x));
            else if (!within)
                state.clipRadius = 0;
        } else if (Canvas* cv = part.canvas; cv && !isRoot && cv->overrideSorting) {
            state.sortingOrder = cv->SortingOrder();
        }
        // A control that is switched off fades as a whole, whatever the pointer does on it.
        if (const Selectable* c = part.selectable; c && !c->interactable) state.groupAlpha *= c->disabledAlpha;
    }
    const size_t outerControls = controls.size();
    for (const UiPart& part : parts)
        if (part.selectable && part.selectable->targetGraphic.Get()) controls.push_back(part.selectable);
    for (const UiPart& part : parts)
        if (part.graphic && !part.graphic->NothingToDraw()) {
            DrawItem item = state;
            item.clipped = ownClipped;
            item.clip = ownClip;
            item.clipRadius = ownClipRadius;
            item.graphic = part.graphic;
            item.rect = f.rect;
            item.transform = canvasT;
            for (const Selectable* c : controls)
                if (c->targetGraphic.Get() == part.graphic) item.tint = c->TintColor();
            out.push_back(item);
        }
    // Below a mask that leaves nothing (a list's row scrolled out of its view, inside a mask of
    // its own) nothing draws or takes the pointer: the walk stops here.
    const bool hidden = state.clipped && (state.clip.width <= 0 || state.clip.height <= 0);
    if (!hidden)
        for (size_t i = 0; i < o->Children().size(); ++i) Walk(o->Children()[i], state, f, rootRect, out, false, controls);
    controls.resize(outerControls);
}
}  // namespace

void CollectDrawList(Canvas* root, std::vector<DrawItem>& out) {
    if (!root || !root->IsActiveAndEnabled()) return;
    DrawItem start;
    start.sortingOrder = root->SortingOrder();
    auto* rt = root->GetRectTransform();
    if (!rt) return;
    Controls controls;
    Walk(root->GetObject(), start, Frame{}, rt->GetRect(), out, true, controls);
}

}  // namespace lv
