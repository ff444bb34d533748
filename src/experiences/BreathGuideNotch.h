#pragma once
// The notch of the breathing guide: it travels clockwise around its parent's circle, from
// 12 o'clock (Value 0) through 6 o'clock (0.5) back to the top (1), turned so it points
// out from the centre.
#include "platform/engine/Component.h"

namespace lv {

class BreathGuideNotch : public Component {
public:
    static constexpr float Tau = 6.28318530718f;

    float Value() const { return _value; }
    void SetValue(float value) { UpdatePosition(value); }
    // Places the notch at `value` turns on the circle of radius half the smaller side of its
    // parent, and turns it by −360·value degrees about the view axis.
    void UpdatePosition(float value);

private:
    float _value = 0;
};

}  // namespace lv
