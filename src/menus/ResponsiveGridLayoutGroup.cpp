/*
 * Gives the shared adjuster its grid and writes only the flagged settings. Padding is merged side
 * by side with what the grid has at that moment.
 */
#include "menus/ResponsiveGridLayoutGroup.h"

#include "platform/engine/Object.h"
#include "platform/ui/GridLayoutGroup.h"

namespace lv {

// Sides go left, right, top, bottom: current {4, 4, 6, 6} with set {0, 12, 0, 8} gives {4, 12, 6,
// 8}. A side cannot be set to 0 this way.
RectOffset MergePadding(const RectOffset& current, const RectOffset& set) {
    auto side = [](float v, float now) { return v != 0 ? v : now; };
    return {side(set.left, current.left), side(set.right, current.right), side(set.top, current.top),
            side(set.bottom, current.bottom)};
}

GridLayoutGroup* ResponsiveGridLayoutGroup::Target() const { return GetObject()->GetComponent<GridLayoutGroup>(); }

GridInitial ResponsiveGridLayoutGroup::Capture(const GridLayoutGroup& g) const {
    return {g.Spacing(), g.CellSize(), g.Padding(), g.ConstraintCount()};
}

void ResponsiveGridLayoutGroup::Apply(GridLayoutGroup& g, const GridParameters& s) {
    if (s.changeSpacing) g.SetSpacing(s.spacing);
    if (s.changeCellSize) g.SetCellSize(s.cellSize);
    if (s.changePadding) g.SetPadding(MergePadding(g.Padding(), s.padding));
    if (s.changeConstraintCount) g.SetConstraintCount(s.constraintCount);
}

}  // namespace lv
