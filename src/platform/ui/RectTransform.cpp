#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"

namespace lv {

namespace {
Vec2 Lerp2(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
float& At(Vec2& v, int i) { return i == 0 ? v.x : v.y; }

// The root canvas's own rectangle size, or nothing when `rt` is not a root canvas.
bool RootCanvasSize(const RectTransform* rt, Vec2& size) {
    auto* canvas = rt->GetObject()->GetComponent<Canvas>();
    if (!canvas || !canvas->IsRootCanvas()) return false;
    if (canvas->GetRenderMode() == RenderMode::WorldSpace) {
        size = rt->SizeDelta();
    } else {
        const float f = canvas->ScaleFactor();
        size = f > 0 ? Canvas::ScreenSize() / f : Canvas::ScreenSize();
    }
    return true;
}
}  // namespace

void RectTransform::SetAnchorMin(Vec2 v) { _anchorMin = v; MarkLayoutDirty(); }
void RectTransform::SetAnchorMax(Vec2 v) { _anchorMax = v; MarkLayoutDirty(); }
void RectTransform::SetAnchors(Vec2 min, Vec2 max) { _anchorMin = min; _anchorMax = max; MarkLayoutDirty(); }
void RectTransform::SetPivot(Vec2 v) { _pivot = v; MarkLayoutDirty(); }
void RectTransform::SetAnchoredPosition(Vec2 v) { _anchoredPosition = v; MarkLayoutDirty(); }
void RectTransform::SetSizeDelta(Vec2 v) { _sizeDelta = v; MarkLayoutDirty(); }

Vec2 RectTransform::OffsetMin() const { return _anchoredPosition - Vec2::Scale(_sizeDelta, _pivot); }
Vec2 RectTransform::OffsetMax() const { return _anchoredPosition + Vec2::Scale(_sizeDelta, Vec2{1, 1} - _pivot); }

void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 d = v - OffsetMin();
    _sizeDelta -= d;
    _anchoredPosition += Vec2::Scale(d, Vec2{1, 1} - _pivot);
    MarkLayoutDirty();
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 d = v - OffsetMax();
    _sizeDelta += d;
    _anchoredPosition += Vec2::Scale(d, _pivot);
    MarkLayoutDirty();
}

void RectTransform::Stretch() {
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    _sizeDelta = {0, 0};
    _anchoredPosition = {0, 0};
    MarkLayoutDirty();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    Vec2 parentSize{};
    if (auto* p = ParentRect()) parentSize = p->Size();
    At(_sizeDelta, i) = size - At(parentSize, i) * (At(_anchorMax, i) - At(_anchorMin, i));
    MarkLayoutDirty();
}

void RectTransform::SetSize(Vec2 size) {
    SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
    SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool farEnd = edge == Edge::Top || edge == Edge::Right;
    const float a = farEnd ? 1.f : 0.f;
    At(_anchorMin, i) = a;
    At(_anchorMax, i) = a;
    At(_sizeDelta, i) = size;
    At(_anchoredPosition, i) = farEnd ? -inset - size * (1 - At(_pivot, i)) : inset + size * At(_pivot, i);
    MarkLayoutDirty();
}

Rect RectTransform::GetRect() const {
    Vec2 size;
    if (!RootCanvasSize(this, size)) {
        Vec2 parentSize{};
        if (auto* p = ParentRect()) parentSize = p->Size();
        size = Vec2::Scale(parentSize, _anchorMax - _anchorMin) + _sizeDelta;
    }
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::LocalPivotPosition() const {
    auto* p = ParentRect();
    if (!p) return _anchoredPosition;
    const Rect pr = p->GetRect();
    return Vec2{pr.x, pr.y} + Vec2::Scale(pr.size(), Lerp2(_anchorMin, _anchorMax, _pivot)) + _anchoredPosition;
}

RectTransform* RectTransform::ParentRect() const {
    Object* parent = GetObject() ? GetObject()->Parent() : nullptr;
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    for (Object* o = GetObject(); o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

void RectTransform::MarkLayoutDirty() const {
    if (auto* c = RootCanvas()) c->MarkLayoutDirty();
}

Vec3 RectTransform::ToRootLocal(Vec3 p) const {
    const RectTransform* e = this;
    while (true) {
        auto* canvas = e->GetObject()->GetComponent<Canvas>();
        if (canvas && canvas->IsRootCanvas()) return p;
        RectTransform* parent = e->ParentRect();
        if (!parent) return p;
        const Object* o = e->GetObject();
        const Vec2 lp = e->LocalPivotPosition();
        p = Vec3{lp.x, lp.y, o->localPosition.z} + o->localRotation * Vec3::Scale(o->localScale, p);
        e = parent;
    }
}

namespace {
const RectTransform* TopRect(const RectTransform* rt) {
    while (true) {
        auto* canvas = rt->GetObject()->GetComponent<Canvas>();
        if (canvas && canvas->IsRootCanvas()) return rt;
        RectTransform* parent = rt->ParentRect();
        if (!parent) return rt;
        rt = parent;
    }
}
}  // namespace

Vec2 RectTransform::LocalToCanvas(Vec2 local) const {
    const Vec3 q = ToRootLocal({local.x, local.y, 0});
    const Rect top = TopRect(this)->GetRect();
    return {q.x - top.x, q.y - top.y};
}

void RectTransform::GetCanvasCorners(Vec2 out[4]) const {
    const Rect r = GetRect();
    out[0] = LocalToCanvas({r.xMin(), r.yMin()});
    out[1] = LocalToCanvas({r.xMin(), r.yMax()});
    out[2] = LocalToCanvas({r.xMax(), r.yMax()});
    out[3] = LocalToCanvas({r.xMax(), r.yMin()});
}

Rect RectTransform::CanvasRect() const {
    Vec2 c[4];
    GetCanvasCorners(c);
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
    Canvas* canvas = top->GetObject()->GetComponent<Canvas>();
    const bool screen = canvas && canvas->GetRenderMode() == RenderMode::ScreenSpaceOverlay;
    for (int i = 0; i < 4; ++i) {
        if (screen) {
            const Vec2 c = LocalToCanvas(local[i]) * canvas->ScaleFactor();
            out[i] = {c.x, c.y, 0};
        } else {
            out[i] = top->GetObject()->TransformPoint(ToRootLocal({local[i].x, local[i].y, 0}));
        }
    }
}

Vec3 RectTransform::WorldCenter() const {
    Vec3 c[4];
    GetWorldCorners(c);
    return (c[0] + c[2]) * 0.5f;
}

bool RectTransform::CanvasToLocal(Vec2 p, Vec2& local) const {
    Vec2 c[4];
    GetCanvasCorners(c);
    const Vec2 e1 = c[3] - c[0], e2 = c[1] - c[0], d = p - c[0];
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(det) < 1e-12f) return false;
    const float u = (d.x * e2.y - d.y * e2.x) / det;
    const float v = (e1.x * d.y - e1.y * d.x) / det;
    const Rect r = GetRect();
    local = {r.x + u * r.width, r.y + v * r.height};
    return true;
}

}  // namespace lv
