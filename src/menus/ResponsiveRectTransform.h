#pragma once
// Per aspect-ratio class: a rectangle's edge offsets (margins) and size. A margin or size of 0
// keeps that side's or dimension's initial value.
#include "menus/ResponsiveAdjuster.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace lv {

class RectTransform;

struct RectParameters {
    bool changeMargins = false;
    Vec2 leftRightMargin{};  // left, right
    Vec2 topBottonMargin{};  // top, bottom
    bool changeSize = false;
    Vec2 widthHeightSize{};
};

struct RectInitial {
    Vec2 offsetMin{}, offsetMax{}, size{};
    bool isFullScreen = false;
};

class ResponsiveRectTransform : public ResponsiveAdjuster<RectTransform, RectParameters, RectInitial> {
public:
    Handle<RectTransform> target;  // the object's own when not set

protected:
    RectTransform* Target() const override;
    RectInitial Capture(const RectTransform& r) const override;
    void Apply(RectTransform& r, const RectParameters& s) override;
    std::string_view Name() const override { return "ResponsiveRectTransform"; }
};

}  // namespace lv
