#pragma once
// Per aspect-ratio class: a canvas's reference resolution and its width/height match.
#include "menus/ResponsiveAdjuster.h"
#include "platform/engine/Math.h"

namespace lv {

class Canvas;

struct CanvasScalerParameters {
    bool changeResolutionReferences = false;
    Vec2 referenceResolution{};
    bool changeMatch = false;
    float match = 0;  // 0: match the width, 1: the height
};

struct CanvasScalerInitial {
    Vec2 referenceResolution{};
    float match = 0;
};

class ResponsiveCanvasScaler : public ResponsiveAdjuster<Canvas, CanvasScalerParameters, CanvasScalerInitial> {
protected:
    Canvas* Target() const override;
    CanvasScalerInitial Capture(const Canvas& c) const override;
    void Apply(Canvas& c, const CanvasScalerParameters& s) override;
    std::string_view Name() const override { return "ResponsiveCanvasScaler"; }
};

}  // namespace lv
