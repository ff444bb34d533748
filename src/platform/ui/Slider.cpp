/*
 * Keeps a number within a range and shows it by moving the anchors of a fill and a handle. Value
 * changes pass through Set, which limits the value, updates the visuals and only then tells the
 * listeners. A press or drag is turned into a fraction of the sliding area by UpdateDrag and takes
 * the same route through SetNormalizedValue.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"

namespace lv {

namespace {
bool Vertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

float Slider::Clamped(float v) const {
    // std::clamp needs its bounds in order, so a minimum above the maximum is swapped here.
    const float lo = std::min(_min, _max), hi = std::max(_min, _max);
    // NaN would pass through the clamp, and as it never equals itself, Set would see a change on
    // every call.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return _wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    const float nv = Clamped(v);
    if (nv == _value) return;
    _value = nv;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(_value);
}

float Slider::NormalizedValue() const { return _min == _max ? 0.f : InverseLerp(_min, _max, _value); }

void Slider::SetMinValue(float v) {
    _min = v;
    Set(_value, true);
    // Set returns early when the value stays put, yet its place in the range has moved. The same
    // holds for the maximum: value 0.5 in 0..1 sits at 0.5, but at 0.25 once the maximum is 2.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    _max = v;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    _wholeNumbers = v;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetDirection(SliderDirection d) {
    _direction = d;
    UpdateVisuals();
}

// Only the sliding axis changes; the other stays stretched over 0..1. At t = 0.3 a reversed slider
// fills 0.7..1 and puts the handle at 0.7.
void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    const int axis = Vertical(_direction) ? 1 : 0;
    const bool rev = Reversed(_direction);
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 mn{0, 0}, mx{1, 1};
        float& lo = axis ? mn.y : mn.x;
        float& hi = axis ? mx.y : mx.x;
        if (rev) lo = 1 - t;
        else hi = t;
        fill->SetAnchors(mn, mx);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 mn{0, 0}, mx{1, 1};
        const float at = rev ? 1 - t : t;
        (axis ? mn.y : mn.x) = at;
        (axis ? mx.y : mx.x) = at;
        handle->SetAnchors(mn, mx);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = nullptr;
    // The handle's parent is used because the handle itself moves with the value.
    if (RectTransform* h = handleRect.Get()) area = h->ParentRect();
    if (!area)
        if (RectTransform* f = fillRect.Get()) area = f->ParentRect();
    if (!area) area = GetComponent<RectTransform>();
    Vec2 local;
    if (!area || !Ui::PointerToLocal(e, area, local)) return;
    const Rect r = area->GetRect();
    const int axis = Vertical(_direction) ? 1 : 0;
    const float size = axis ? r.height : r.width;
    if (size <= 0) return;
    // In an area 200 wide starting at x = -100, a pointer at 50 gives 150 / 200 = 0.75, or 0.25
    // when reversed. Outside the area the fraction stops at 0 or 1.
    float t = Clamp01(((axis ? local.y : local.x) - (axis ? r.y : r.x)) / size);
    if (Reversed(_direction)) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) UpdateDrag(e);
}

}  // namespace lv
