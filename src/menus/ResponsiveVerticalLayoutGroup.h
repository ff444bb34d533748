#pragma once
// Per aspect-ratio class: a vertical list's spacing and padding (a side of 0 keeps the current one).
#include "menus/ResponsiveAdjuster.h"
#include "platform/ui/LayoutGroup.h"

namespace lv {

class HorizontalOrVerticalLayoutGroup;

struct VerticalParameters {
    bool changeSpacing = false;
    float spacing = 0;
    bool changePadding = false;
    RectOffset padding{};
};

struct VerticalInitial {
    float spacing = 0;
    RectOffset padding{};
};

class ResponsiveVerticalLayoutGroup
    : public ResponsiveAdjuster<HorizontalOrVerticalLayoutGroup, VerticalParameters, VerticalInitial> {
protected:
    HorizontalOrVerticalLayoutGroup* Target() const override;
    VerticalInitial Capture(const HorizontalOrVerticalLayoutGroup& g) const override;
    void Apply(HorizontalOrVerticalLayoutGroup& g, const VerticalParameters& s) override;
    std::string_view Name() const override { return "ResponsiveVerticalLayoutGroup"; }
};

}  // namespace lv
