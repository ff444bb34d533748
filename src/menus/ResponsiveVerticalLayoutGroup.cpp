/*
 * Gives the shared adjuster a horizontal or vertical layout group and writes the flagged spacing
 * and padding. Padding goes through the grid adjuster's MergePadding, so a side of 0 keeps the
 * group's present value.
 */
#include "menus/ResponsiveVerticalLayoutGroup.h"

#include "menus/ResponsiveGridLayoutGroup.h"
#include "platform/engine/Object.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace lv {

HorizontalOrVerticalLayoutGroup* ResponsiveVerticalLayoutGroup::Target() const {
    return GetObject()->GetComponent<HorizontalOrVerticalLayoutGroup>();
}

VerticalInitial ResponsiveVerticalLayoutGroup::Capture(const HorizontalOrVerticalLayoutGroup& g) const {
    return {g.Spacing(), g.Padding()};
}

void ResponsiveVerticalLayoutGroup::Apply(HorizontalOrVerticalLayoutGroup& g, const VerticalParameters& s) {
    if (s.changeSpacing) g.SetSpacing(s.spacing);
    if (s.changePadding) g.SetPadding(MergePadding(g.Padding(), s.padding));
}

}  // namespace lv
