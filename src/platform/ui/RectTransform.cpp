/*
 * Works rectangles out from anchors, pivot, position and size delta, and records which of them the
 * layout pass has to visit. Reads store no result: they climb the parent rectangles up to a root
 * canvas or the last one there is, so a value just set shows at once. Points reach canvas or world
 * coordinates through ToRootLocal, which carries them up to that top rectangle. Setters write
 * through Change; when a value differs, MarkLayoutDirty leaves a trail of flags and child lists
 * from the changed rectangle up towards the root canvas.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <typeinfo>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiBehaviour.h"

namespace lv {

namespace {
Vec2 Lerp2(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
float& At(Vec2& v, int i) { return i == 0 ? v.x : v.y; }

// The root canvas's own rectangle size, or nothing when `rt` is not a root canvas.
bool RootCanvasSize(const RectTransform* rt, Vec2& size) {
    auto* canvas = rt->CanvasHere();
    if (!canvas || !canvas->IsRootCanvas()) return false;
    if (canvas->GetRenderMode() == RenderMode::WorldSpace) {
        size = rt->SizeDelta();
    } else {
        // Layout units, not pixels: a screen 1920 pixels wide at factor 2 is 960 wide. A factor of
        // zero or below can't divide, so the size stays in pixels.
        const float f = canvas->ScaleFactor();
        size = f > 0 ? Canvas::ScreenSize() / f : Canvas::ScreenSize();
    }
    return true;
}
}  // namespace

RectTransform* RectTransform::Of(const Object* obj) {
    if (!obj) return nullptr;
    const auto& cs = obj->Components();
    if (!cs.empty()) {
        // The class is final: the same type name means the same type. (A name copied into
        // another library only takes the slow path below.)
        Component* c = cs.front().get();
        if (typeid(*c).name() == typeid(RectTransform).name() && c->IsAlive()) return static_cast<RectTransform*>(c);
    }
    return obj->GetComponent<RectTransform>();
}

void RectTransform::AddPart(UiBehaviour* b) {
    for (const UiPart& p : _parts)
        if (p.behaviour == b) return;
    // The casts are made once here, so that walks over the parts only have to test pointers.
    UiPart p;
    p.behaviour = b;
    p.graphic = dynamic_cast<Graphic*>(b);
    p.group = dynamic_cast<CanvasGroup*>(b);
    p.canvas = dynamic_cast<Canvas*>(b);
    p.controller = dynamic_cast<ILayoutController*>(b);
    p.element = dynamic_cast<ILayoutElement*>(b);
    p.selectable = dynamic_cast<Selectable*>(b);
    p.layoutElement = dynamic_cast<LayoutElement*>(b);
    p.mask = dynamic_cast<RectMask*>(b) != nullptr;
    _parts.push_back(p);
    // A size reported or a layout run more or less: what places this rectangle runs again.
    if (p.layoutElement) Changed();
    else if (p.element || p.controller) MarkLayoutDirty();
}

void RectTransform::RemovePart(UiBehaviour* b) {
    const auto it = std::find_if(_parts.begin(), _parts.end(), [b](const UiPart& p) { return p.behaviour == b; });
    if (it == _parts.end()) return;
    // Read before the erase, which invalidates `it`.
    const bool layout = it->element || it->controller, role = it->layoutElement != nullptr;
    _parts.erase(it);
    if (role) Changed();
    else if (layout) MarkLayoutDirty();
}

void RectTransform::Changed() {
    if (Object* parent = GetObject() ? GetObject()->Parent() : nullptr) parent->TouchChildren(GetObject());
    MarkLayoutDirty();
}

Canvas* RectTransform::CanvasHere() const {
    // Parts are listed once this rectangle is enabled (not on inactive objects, nor while a
    // template is still being built); until then look the slow way.
    if (!IsActiveAndEnabled()) return GetObject()->GetComponent<Canvas>();
    for (const UiPart& p : _parts)
        if (p.canvas) return p.canvas;
    return nullptr;
}

void RectTransform::SetAnchorMin(Vec2 v) { Change(_anchorMin, v); }
void RectTransform::SetAnchorMax(Vec2 v) { Change(_anchorMax, v); }
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Change(_anchorMin, min);
    Change(_anchorMax, max);
}
void RectTransform::SetPivot(Vec2 v) { Change(_pivot, v); }
void RectTransform::SetAnchoredPosition(Vec2 v) { Change(_anchoredPosition, v); }
void RectTransform::SetSizeDelta(Vec2 v) { Change(_sizeDelta, v); }

// With size delta 100, pivot 0.25 and position 10, the lower edge is 10 - 25 = -15 from the lower
// anchor and the upper edge 10 + 75 = 85 from the upper one.
Vec2 RectTransform::OffsetMin() const { return _anchoredPosition - Vec2::Scale(_sizeDelta, _pivot); }
Vec2 RectTransform::OffsetMax() const { return _anchoredPosition + Vec2::Scale(_sizeDelta, Vec2{1, 1} - _pivot); }

void RectTransform::SetOffsetMin(Vec2 v) {
    // Taken before either field changes, since OffsetMin reads both. Moving the pivot by its share
    // of `d` keeps the upper edge still: size 100, position 0, pivot 0.5 and a new offset of -30
    // give d = 20, size 80 and position 10, so the edges are at -30 and still 50.
    const Vec2 d = v - OffsetMin();
    Change(_sizeDelta, _sizeDelta - d);
    Change(_anchoredPosition, _anchoredPosition + Vec2::Scale(d, Vec2{1, 1} - _pivot));
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 d = v - OffsetMax();
    Change(_sizeDelta, _sizeDelta + d);
    // The mirror case: the lower edge stays, so the pivot moves by its own share of the growth.
    Change(_anchoredPosition, _anchoredPosition + Vec2::Scale(d, _pivot));
}

void RectTransform::Stretch() {
    Change(_anchorMin, Vec2{0, 0});
    Change(_anchorMax, Vec2{1, 1});
    Change(_sizeDelta, Vec2{0, 0});
    Change(_anchoredPosition, Vec2{0, 0});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    Vec2 parentSize{};
    if (auto* p = ParentRect()) parentSize = p->Size();
    Vec2 delta = _sizeDelta;
    // RectInParent solved for the delta: in a parent 400 wide, anchors 0 to 1 and a wanted width
    // of 300 give -100. Without a parent rectangle the delta is the size itself. With anchors
    // apart the size holds only until the parent's size changes.
    At(delta, i) = size - At(parentSize, i) * (At(_anchorMax, i) - At(_anchorMin, i));
    Change(_sizeDelta, delta);
}

void RectTransform::SetSize(Vec2 size) {
    SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
    SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool farEnd = edge == Edge::Top || edge == Edge::Right;
    const float a = farEnd ? 1.f : 0.f;
    Vec2 min = _anchorMin, max = _anchorMax, delta = _sizeDelta, position = _anchoredPosition;
    At(min, i) = a;
    At(max, i) = a;
    At(delta, i) = size;
    // Positions count from the anchored edge to the pivot, so they are negative from the far end.
    // Inset 10, size 100 and pivot 0.5 give 60 from the left edge and -60 from the right one,
    // where the near side then lies at -60 + 50 = -10.
    At(position, i) = farEnd ? -inset - size * (1 - At(_pivot, i)) : inset + size * At(_pivot, i);
    Change(_anchorMin, min);
    Change(_anchorMax, max);
    Change(_sizeDelta, delta);
    Change(_anchoredPosition, position);
}

bool CanvasTransform::Inverse(Vec2 p, Vec2& local) const {
    const float det = axisX.x * axisY.y - axisX.y * axisY.x;
    // The axes are parallel or have no length, so many local points share one canvas point and
    // there is no single answer. `local` is left untouched.
    if (std::fabs(det) < 1e-12f) return false;
    const Vec2 d = p - origin;
    local = {(d.x * axisY.y - d.y * axisY.x) / det, (axisX.x * d.y - axisX.y * d.x) / det};
    return true;
}

Rect RectTransform::RectInParent(const Rect& pr) const {
    // The anchors' share of the parent plus the delta: a parent 400 wide, anchors 0.25 to 0.75 and
    // delta 20 give 220, which pivot 0.5 puts from -110 to 110.
    const Vec2 size = Vec2::Scale(pr.size(), _anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::PivotInParent(const Rect& pr) const {
    // The pivot picks its point between the anchors: a parent from -200 to 200, anchors 0.25 to
    // 0.75, pivot 0.5 and position 10 give -200 + 200 + 10 = 10.
    return Vec2{pr.x, pr.y} + Vec2::Scale(pr.size(), Lerp2(_anchorMin, _anchorMax, _pivot)) + _anchoredPosition;
}

Rect RectTransform::GetRect() const {
    Vec2 size;
    // A root canvas ends the recursion, and its anchors play no part in its size.
    if (RootCanvasSize(this, size)) return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
    auto* p = ParentRect();
    return RectInParent(p ? p->GetRect() : Rect{});
}

Vec2 RectTransform::LocalPivotPosition() const {
    auto* p = ParentRect();
    return PivotInParent(p ? p->GetRect() : Rect{});
}

RectTransform* RectTransform::ParentRect() const {
    Object* parent = GetObject() ? GetObject()->Parent() : nullptr;
    return parent ? Of(parent) : nullptr;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    for (Object* o = GetObject(); o; o = o->Parent()) {
        Canvas* c = nullptr;
        if (auto* rt = Of(o)) c = rt->CanvasHere();
        else c = o->GetComponent<Canvas>();
        // Overwritten on the way up, so the outermost canvas is the one left.
        if (c) found = c;
    }
    return found;
}

namespace {
// Whether the parent of `rt` places its children (a layout group on it).
bool PlacedByParent(const RectTransform* rt) {
    const RectTransform* p = rt->ParentRect();
    if (!p) return false;
    for (const UiPart& part : p->Parts())
        if (part.controller && !part.controller->SizesSelf()) return true;
    return false;
}
}  // namespace

// Three steps: flag this rectangle, flag the groups whose placing depends on it, then list the way
// down to it. For a card in a grid that itself sits in a list group, the card, the grid and the
// list are flagged; what is above the list is only put on the way.
void RectTransform::MarkLayoutDirty() const {
    _layoutDirty = true;
    // The groups that place this rectangle run again, up to one that no group places. In
    // the pass the group doing the placing is running already.
    if (!LayoutRebuilder::Running())
        for (const RectTransform* r = this; PlacedByParent(r);) {
            r = r->ParentRect();
            r->_layoutDirty = true;
        }
    // The way down from the canvas: each rectangle on it lists its child on the way. It ends
    // where the way is marked already, or where the running pass is.
    const RectTransform* child = this;
    bool direct = true;  // no object without a rectangle between `child` and the next one up
    for (Object* o = GetObject() ? GetObject()->Parent() : nullptr; o; o = o->Parent()) {
        const RectTransform* p = Of(o);
        if (!p) {
            direct = false;
            continue;
        }
        if (!direct) {
            // `child` isn't a direct child of this rectangle, so it can't go on its list; the flag
            // stands for children without a rectangle that have work below.
            p->_scanAll = true;
        } else {
            // Whoever listed it has dealt with the way above as well, so further changes in the
            // same branch end here. The flag must therefore be set only together with the entry in
            // the parent's list.
            if (child->_queued) return;
            child->_queued = true;
            p->_dirtyKids.emplace_back(child->GetObject());
        }
        if (p->_visiting) return;
        child = p;
        direct = true;
    }
    if (auto* c = RootCanvas()) c->MarkLayoutDirty();
}

bool RectTransform::IsTopRect() const {
    auto* canvas = CanvasHere();
    return (canvas && canvas->IsRootCanvas()) || !ParentRect();
}

namespace {
const RectTransform* TopRect(const RectTransform* rt) {
    while (!rt->IsTopRect()) rt = rt->ParentRect();
    return rt;
}
}  // namespace

// Walks up once, works the rectangles out top-down, then maps the point up: linear in depth.
Vec3 RectTransform::ToRootLocal(Vec3 p) const {
    // Kept between calls to save allocations. Nothing called below may lead back into ToRootLocal
    // on this thread, as it would overwrite them.
    thread_local std::vector<const RectTransform*> chain;
    thread_local std::vector<Vec2> pivots;
    chain.clear();
    const RectTransform* e = this;
    while (!e->IsTopRect()) {
        chain.push_back(e);
        // Not null here: a rectangle without a parent rectangle counts as the top one and ends the
        // loop.
        e = e->ParentRect();
    }
    pivots.resize(chain.size());
    Rect parentRect = e->GetRect();
    // From the rectangle just below the top down to this one, as each needs its parent's rectangle
    // first.
    for (size_t i = chain.size(); i-- > 0;) {
        pivots[i] = chain[i]->PivotInParent(parentRect);
        parentRect = chain[i]->RectInParent(parentRect);
    }
    for (size_t i = 0; i < chain.size(); ++i) {
        const Object* o = chain[i]->GetObject();
        // Scale, then rotation, then the pivot's place: x = 5 at scale 2, unrotated, with the
        // pivot at 10 comes out at 20. The x and y are worked out from the anchors because the
        // transform gets them only in the layout pass; z exists only there.
        p = Vec3{pivots[i].x, pivots[i].y, o->localPosition.z} + o->localRotation * Vec3::Scale(o->localScale, p);
    }
    return p;
}

CanvasTransform RectTransform::GetCanvasTransform() const {
    const Rect top = TopRect(this)->GetRect();
    // The steps on the way up are all linear plus an offset, so the images of the origin and of
    // two unit points describe the whole mapping. Depth is dropped.
    const Vec3 o = ToRootLocal({0, 0, 0}), x = ToRootLocal({1, 0, 0}), y = ToRootLocal({0, 1, 0});
    CanvasTransform t;
    // Moves the origin from the top rectangle's pivot to its lower-left corner: with a width of
    // 800 and pivot 0.5, top.x is -400 and the pivot lands at 400.
    t.origin = {o.x - top.x, o.y - top.y};
    t.axisX = {x.x - o.x, x.y - o.y};
    t.axisY = {y.x - o.x, y.y - o.y};
    return t;
}

Vec2 RectTransform::LocalToCanvas(Vec2 local) const {
    const Vec3 q = ToRootLocal({local.x, local.y, 0});
    const Rect top = TopRect(this)->GetRect();
    return {q.x - top.x, q.y - top.y};
}

void RectTransform::GetCanvasCorners(Vec2 out[4]) const {
    const Rect r = GetRect();
    const CanvasTransform t = GetCanvasTransform();
    out[0] = t.Apply({r.xMin(), r.yMin()});
    out[1] = t.Apply({r.xMin(), r.yMax()});
    out[2] = t.Apply({r.xMax(), r.yMax()});
    out[3] = t.Apply({r.xMax(), r.yMin()});
}

Rect RectTransform::CanvasRect() const {
    Vec2 c[4];
    GetCanvasCorners(c);
    // Rotation or negative scale can make any corner the leftmost or lowest, so all four are
    // compared. A square of side 100 turned by 45 degrees gets bounds about 141 wide.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    const Rect r = GetRect();
    const Vec2 local[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    const RectTransform* top = TopRect(this);
    Canvas* canvas = top->CanvasHere();
    const bool screen = canvas && canvas->GetRenderMode() == RenderMode::ScreenSpaceOverlay;
    for (int i = 0; i < 4; ++i) {
        if (screen) {
            // Back from layout units to pixels, the reverse of the division in RootCanvasSize: 960
            // at factor 2 is 1920.
            const Vec2 c = LocalToCanvas(local[i]) * canvas->ScaleFactor();
            out[i] = {c.x, c.y, 0};
        } else {
            // ToRootLocal stops in the top rectangle's own space; that object's transform does the
            // rest. This also serves a top rectangle that has no canvas.
            out[i] = top->GetObject()->TransformPoint(ToRootLocal({local[i].x, local[i].y, 0}));
        }
    }
}

Vec3 RectTransform::WorldCenter() const {
    Vec3 c[4];
    GetWorldCorners(c);
    // Opposite corners: their midpoint is the rectangle's centre however it is turned or scaled,
    // wherever the pivot is.
    return (c[0] + c[2]) * 0.5f;
}

bool RectTransform::CanvasToLocal(Vec2 p, Vec2& local) const { return GetCanvasTransform().Inverse(p, local); }

}  // namespace lv
