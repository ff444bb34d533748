/*
 * Refits the cells to a changed rectangle before the base grid lays them out.
 */
#include "menus/TGridLayoutGroup.h"

#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

namespace lv {

Vec2 TGridLayoutGroup::FittedCell(Vec2 size) const {
    Vec2 cell = CellSize();
    const int n = ConstraintCount();
    if (n <= 0) return cell;
    const float c = static_cast<float>(n);
    // Padding and gaps come off first: width 960, padding 20 + 20, spacing 10 and 3 columns give
    // (960 - 40 - 20) / 3 = 300.
    const RectOffset& p = Padding();
    if (Constraint() == GridConstraint::FixedColumnCount)
        cell.x = (size.x - p.left - p.right - Spacing().x * (c - 1)) / c;
    else if (Constraint() == GridConstraint::FixedRowCount)
        cell.y = (size.y - p.top - p.bottom - Spacing().y * (c - 1)) / c;
    return cell;
}

void TGridLayoutGroup::ApplyLayout(Axis axis) {
    const RectTransform* rect = GetObject()->GetComponent<RectTransform>();
    const Vec2 size = rect ? rect->Size() : Vec2{};
    // _recomputing stops a second refit should SetCellSize lead back here; _lastSize starts
    // negative, so the first real size counts as a change.
    if (!_recomputing && ConstraintCount() > 0 && !(size == _lastSize)) {
        _recomputing = true;
        _lastSize = size;
        SetCellSize(FittedCell(size));
        _recomputing = false;
    }
    GridLayoutGroup::ApplyLayout(axis);
}

}  // namespace lv
