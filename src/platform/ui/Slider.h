#pragma once
// A value between a minimum and a maximum (0..1 unless set), moved by pressing and dragging
// along it. It places its fill and handle rectangles to show the value.
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"

namespace lv {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Listeners<float> onValueChanged;
    // Stretched from the start to the value (its anchors are set); may be null.
    Handle<RectTransform> fillRect;
    // Anchored at the value; its parent is the area a press maps to. May be null.
    Handle<RectTransform> handleRect;

    float Value() const { return _value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(LerpF(_min, _max, t)); }

    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    // Changing the range keeps the value inside it (listeners hear when it moves).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool v);
    SliderDirection Direction() const { return _direction; }
    void SetDirection(SliderDirection d);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.used = false; }

protected:
    void OnEnable() override {
        Selectable::OnEnable();
        UpdateVisuals();
    }

private:
    float Clamped(float v) const;
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& e);
    void UpdateVisuals();

    float _min = 0, _max = 1, _value = 0;
    bool _wholeNumbers = false;
    SliderDirection _direction = SliderDirection::LeftToRight;
};

}  // namespace lv
