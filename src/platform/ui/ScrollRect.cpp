/*
 * Moves a content rectangle behind a viewport in response to drags, wheel steps and direct calls.
 * Drags, the wheel and SetContentPosition go through MoveContent, which holds switched-off axes
 * still and asks ClampOffset for a correction. The normalized setters place the content by
 * fraction through SetNormalizedAxis instead. Both paths compare bounds in canvas coordinates,
 * write the content's anchored position and then raise onValueChanged, but only when that position
 * changed. OnDrag does nothing until OnBeginDrag has stored the start points.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"

namespace lv {

namespace {
float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Get(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

// Can still be null when there is no viewport and this object has no RectTransform; ViewportRect
// then returns a default rectangle.
RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetObject()->GetComponent<RectTransform>();
}

lv::Rect ScrollRect::ViewportRect() const {
    RectTransform* v = ViewRect();
    return v ? v->CanvasRect() : lv::Rect{};
}

// Both bounds in canvas coordinates; a content smaller than the view is treated as
// view-sized around its pivot, as scroll views do.
ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const lv::Rect r = ViewportRect();
    return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

// Growing a small content lets the other methods assume it is at least as large as the view. With
// a view of 0..100 and a content of 60..100 whose pivot is 1, `grow` is 60, all of it goes below,
// and the result is 0..100: a short list rests at the top.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content.Get();
    if (!c) return {};
    const lv::Rect r = c->CanvasRect();
    Bounds b{{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
    const Bounds view = ViewBounds();
    for (int axis = 0; axis < 2; ++axis) {
        const float size = At(b.max, axis) - At(b.min, axis);
        const float viewSize = Get(view.max, axis) - Get(view.min, axis);
        if (size < viewSize) {
            const float pivot = axis == 0 ? c->Pivot().x : c->Pivot().y;
            const float grow = viewSize - size;
            At(b.min, axis) -= grow * pivot;
            At(b.max, axis) += grow * (1 - pivot);
        }
    }
    return b;
}

Vec2 ScrollRect::NormalizedPosition() const {
    const Bounds view = ViewBounds(), cont = ContentBounds();
    Vec2 out;
    for (int axis = 0; axis < 2; ++axis) {
        // `hidden` is the length that does not fit in the view, `below` the part of the content
        // before the view's lower edge. A view of 0..100 over a content of -200..100 gives 200 /
        // 200 = 1, the top.
        const float hidden = (Get(cont.max, axis) - Get(cont.min, axis)) - (Get(view.max, axis) - Get(view.min, axis));
        const float below = Get(view.min, axis) - Get(cont.min, axis);
        // With nothing hidden there is no fraction to divide out, so the axis reads as one end or
        // the other.
        if (std::fabs(hidden) < 1e-4f) At(out, axis) = below > 1e-4f ? 1.f : 0.f;
        else At(out, axis) = below / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    SetHorizontalNormalizedPosition(p.x);
    SetVerticalNormalizedPosition(p.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(0, v); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(1, v); }

// The inverse of NormalizedPosition for one axis, applied whether or not that axis is enabled for
// scrolling. With the view starting at 0 and 200 hidden, v = 0.25 wants the content to start at
// -50; the anchored position then shifts by the difference from where it starts now.
void ScrollRect::SetNormalizedAxis(int axis, float v) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Bounds view = ViewBounds(), cont = ContentBounds();
    const float hidden = (Get(cont.max, axis) - Get(cont.min, axis)) - (Get(view.max, axis) - Get(view.min, axis));
    const float wantMin = Get(view.min, axis) - v * hidden;
    Vec2 pos = c->AnchoredPosition();
    At(pos, axis) += wantMin - Get(cont.min, axis);
    if (pos == c->AnchoredPosition()) return;
    c->SetAnchoredPosition(pos);
    onValueChanged.Invoke(NormalizedPosition());
}

Vec2 ScrollRect::ContentPosition() const {
    RectTransform* c = content.Get();
    return c ? c->AnchoredPosition() : Vec2{};
}

void ScrollRect::SetContentPosition(Vec2 p) { MoveContent(p); }

// How far `target` must shift so that the content covers the view.
Vec2 ScrollRect::ClampOffset(Vec2 target) const {
    Vec2 offset{};
    RectTransform* c = content.Get();
    if (!c || movementType == MovementType::Unrestricted) return offset;
    const Vec2 delta = target - c->AnchoredPosition();
    Bounds cont = ContentBounds();
    const Bounds view = ViewBounds();
    // The bounds are read at the current position and shifted by hand, so a target can be tested
    // without moving the transform.
    cont.min += delta;
    cont.max += delta;
    for (int axis = 0; axis < 2; ++axis) {
        const float minOffset = Get(view.min, axis) - Get(cont.min, axis);
        const float maxOffset = Get(view.max, axis) - Get(cont.max, axis);
        // A view of 0..100 and a content shifted to 50..350 leave a gap of 50 at the lower end, so
        // the offset is -50. The small tolerance keeps rounding noise from counting as a gap.
        if (minOffset < -0.001f) At(offset, axis) = minOffset;
        else if (maxOffset > 0.001f) At(offset, axis) = maxOffset;
    }
    return offset;
}

void ScrollRect::MoveContent(Vec2 target) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Vec2 old = c->AnchoredPosition();
    if (!horizontal) target.x = old.x;
    if (!vertical) target.y = old.y;
    Vec2 fix = ClampOffset(target);
    // ClampOffset looks at both axes; without this, its correction could move the content along an
    // axis that is switched off.
    if (!horizontal) fix.x = 0;
    if (!vertical) fix.y = 0;
    target += fix;
    if (target == old) return;
    c->SetAnchoredPosition(target);
    onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !content.Get()) return;
    // From where the finger went down, so that the content stays under it.
    PointerEventData atPress = e;
    atPress.position = e.pressPosition;
    atPress.rayDirection = e.pressRayDirection;
    // On failure `_dragging` stays false, so the OnDrag calls that follow are ignored.
    if (!Ui::PointerToLocal(atPress, ViewRect(), _dragStartPointer)) return;
    _dragStartContent = content->AnchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!_dragging || !IsActiveAndEnabled()) return;
    Vec2 local;
    if (!Ui::PointerToLocal(e, ViewRect(), local)) return;
    // Measured from the stored start, not from the previous event, so clamped moves and rounding
    // do not add up. Both points are in the view's coordinates, since the content's own would
    // shift as it moves.
    MoveContent(_dragStartContent + (local - _dragStartPointer));
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !content.Get()) return;
    Vec2 delta = e.scrollDelta;
    // Wheel up shows what is above: the content moves down.
    delta.y *= -1;
    if (vertical && !horizontal) {
        // With one axis enabled, the stronger wheel direction drives it: a delta of (3, -1)
        // scrolls a vertical list by 3.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    MoveContent(content->AnchoredPosition() + delta * scrollSensitivity);
}

}  // namespace lv
