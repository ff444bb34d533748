#pragma once
// Keeps its rectangle at a width / height ratio: one side follows the other, or the
// rectangle fits inside (or covers) its parent.
#include "platform/ui/UiBehaviour.h"
#include "platform/ui/Layout.h"

namespace lv {

enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

class AspectRatioFitter : public UiBehaviour, public ILayoutController {
public:
    AspectMode GetAspectMode() const { return _mode; }
    void SetAspectMode(AspectMode m);
    // Width / height.
    float AspectRatio() const { return _ratio; }
    void SetAspectRatio(float r);

    void ApplyLayout(Axis axis) override;
    bool SizesSelf() const override { return true; }

protected:
    void OnEnable() override;

private:
    AspectMode _mode = AspectMode::None;
    float _ratio = 1;
};

}  // namespace lv
