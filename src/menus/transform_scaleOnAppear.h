#pragma once
// Grows the element in when shown: from (100 − scalePercentage) % of its scale to its scale
// ((1, 1, 1) when that is zero).
#include "menus/AppearAnimation.h"
#include "platform/engine/Math.h"

namespace lv {

class transform_scaleOnAppear : public AppearAnimation {
public:
    int scalePercentage = 100;
    Vec3 originalScale{1, 1, 1};

protected:
    void Capture() override;
    void SetStart() override;
    void SetAt(float t) override;
};

}  // namespace lv
