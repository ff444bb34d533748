#pragma once
// Children in a grid of equal cells, filled row by row (or column by column) from a corner.
// A fixed column count (or row count) fixes one dimension of the grid; flexible fits as many
// cells as the width allows.
#include "platform/ui/LayoutGroup.h"

namespace lv {

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 CellSize() const { return _cellSize; }
    void SetCellSize(Vec2 v) { _cellSize = v; MarkLayoutDirty(); }
    Vec2 Spacing() const { return _spacing; }
    void SetSpacing(Vec2 v) { _spacing = v; MarkLayoutDirty(); }
    GridCorner StartCorner() const { return _startCorner; }
    void SetStartCorner(GridCorner c) { _startCorner = c; MarkLayoutDirty(); }
    Axis StartAxis() const { return _startAxis; }
    void SetStartAxis(Axis a) { _startAxis = a; MarkLayoutDirty(); }
    GridConstraint Constraint() const { return _constraint; }
    void SetConstraint(GridConstraint c) { _constraint = c; MarkLayoutDirty(); }
    int ConstraintCount() const { return _constraintCount; }
    void SetConstraintCount(int n) { _constraintCount = std::max(1, n); MarkLayoutDirty(); }

    // Columns and rows the current children occupy.
    int Columns() const;
    int Rows() const;

    float MinSize(Axis axis) const override;
    float PreferredSize(Axis axis) const override;
    void ApplyLayout(Axis axis) override;

private:
    void CellCounts(int n, int& x, int& y) const;
    int FlexibleColumns() const;

    Vec2 _cellSize{100, 100}, _spacing{0, 0};
    GridCorner _startCorner = GridCorner::UpperLeft;
    Axis _startAxis = Axis::Horizontal;
    GridConstraint _constraint = GridConstraint::Flexible;
    int _constraintCount = 2;
};

}  // namespace lv
