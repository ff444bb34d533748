#pragma once
// Sizes its own rectangle to what its content asks for (a text, a layout group).
#include "platform/ui/UiBehaviour.h"
#include "platform/ui/Layout.h"

namespace lv {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public UiBehaviour, public ILayoutController {
public:
    FitMode HorizontalFit() const { return _fit[0]; }
    FitMode VerticalFit() const { return _fit[1]; }
    void SetHorizontalFit(FitMode m);
    void SetVerticalFit(FitMode m);

    void ApplyLayout(Axis axis) override;
    bool SizesSelf() const override { return true; }

protected:
    void OnEnable() override;

private:
    FitMode _fit[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace lv
