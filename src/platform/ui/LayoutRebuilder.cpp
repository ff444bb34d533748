#include "platform/ui/LayoutRebuilder.h"

#include <utility>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace lv {

namespace {
int g_running = 0;
bool g_forced = false;

bool HasController(const RectTransform* rt) {
    for (const UiPart& p : rt->Parts())
        if (p.controller) return true;
    return false;
}

// Fitters size the object before its group places the children; widths before heights.
void RunControllers(RectTransform* rt) {
    for (Axis axis : {Axis::Horizontal, Axis::Vertical})
        for (bool selfSizing : {true, false})
            for (size_t i = 0; i < rt->Parts().size(); ++i) {
                ILayoutController* lc = rt->Parts()[i].controller;
                if (lc && lc->SizesSelf() == selfSizing) lc->ApplyLayout(axis);
            }
}

// Whether the one group on `rt` says only the children it puts in `some` can have moved.
bool OnlySome(const RectTransform* rt, const Rect& before, const Rect& after, std::vector<Object*>& some) {
    const ILayoutController* group = nullptr;
    for (const UiPart& p : rt->Parts())
        if (p.controller && !p.controller->SizesSelf()) {
            if (group) return false;
            group = p.controller;
        }
    return group && group->ChildrenToVisit(before, after, some);
}

// Writes the object's transform from its rectangle; returns the rectangle.
Rect Place(Object* o, RectTransform* rt, const Rect* parentRect) {
    auto* canvas = rt->CanvasHere();
    if (canvas && canvas->IsRootCanvas()) {
        if (canvas->GetRenderMode() == RenderMode::ScreenSpaceOverlay) {
            // The transform maps canvas-local points to screen pixels.
            const Vec2 s = Canvas::ScreenSize(), p = rt->Pivot();
            const float f = canvas->ScaleFactor();
            o->localPosition = {s.x * p.x, s.y * p.y, 0};
            o->localRotation = Quat::Identity();
            o->localScale = {f, f, 1};
        }
        return rt->GetRect();
    }
    const Vec2 p = parentRect ? rt->PivotInParent(*parentRect) : rt->LocalPivotPosition();
    o->localPosition.x = p.x;
    o->localPosition.y = p.y;
    return parentRect ? rt->RectInParent(*parentRect) : rt->GetRect();
}
}  // namespace

class LayoutVisit {
public:
    // `parentChanged`: the parent's rectangle is not the one this object was laid out in.
    static void Visit(Object* o, const Rect* parentRect, bool parentChanged, bool everything) {
        if (!o->ActiveInHierarchy()) return;
        RectTransform* rt = RectTransform::Of(o);
        if (!rt) {
            // Below an object without a rectangle: measured on their own, always looked at.
            for (size_t i = 0; i < o->Children().size(); ++i) Visit(o->Children()[i], nullptr, true, everything);
            return;
        }
        rt->_queued = false;
        if (!everything && !parentChanged && !rt->_layoutDirty && rt->_dirtyKids.empty() && !rt->_scanAll) return;
        const bool marked = everything || rt->_layoutDirty;
        rt->_visiting = true;
        Rect own = Place(o, rt, parentRect);
        if ((marked || !(own == rt->_laidOut)) && HasController(rt)) {
            RunControllers(rt);
            own = Place(o, rt, parentRect);  // a fitter may have resized it
        }
        rt->_layoutDirty = false;
        const bool changed = everything || !(own == rt->_laidOut);
        const Rect before = rt->_laidOut;
        rt->_laidOut = own;
        std::vector<Object*> some;
        if (changed && !everything && !rt->_scanAll && OnlySome(rt, before, own, some)) {
            // The group placing the children keeps them where they are: only the few it
            // leaves out are looked at (the marked ones come below).
            for (Object* kid : some) Visit(kid, &own, true, false);
        } else if (changed || rt->_scanAll) {
            rt->_scanAll = false;
            for (size_t i = 0; i < o->Children().size(); ++i) Visit(o->Children()[i], &own, changed, everything);
        }
        // The children with work below (all of them once more after a full look: the look
        // may have listed some it had passed).
        for (size_t i = 0; i < rt->_dirtyKids.size(); ++i) {
            Object* kid = rt->_dirtyKids[i].Get();
            if (!kid) continue;
            if (RectTransform* k = RectTransform::Of(kid)) k->_queued = false;
            if (kid->Parent() == o) Visit(kid, &own, false, false);  // not one moved elsewhere since
        }
        rt->_dirtyKids.clear();
        rt->_visiting = false;
    }
};

void LayoutRebuilder::Run(Canvas* root, bool everything) {
    ++g_running;
    const bool forced = std::exchange(g_forced, g_forced || everything);
    // The root's own rectangle follows the screen and the canvas's settings: always looked at.
    LayoutVisit::Visit(root->GetObject(), nullptr, true, everything);
    g_forced = forced;
    --g_running;
}

bool LayoutRebuilder::Running() { return g_running > 0; }

bool LayoutRebuilder::Forced() { return g_forced; }

}  // namespace lv
