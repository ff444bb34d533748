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
    // Places the cells along one axis: all of them when what decides a cell's place changed
    // (cell size, spacing, corner, start axis, the count per line, the start offset), else
    // only the cells from the first changed position on and those someone else moved.
    void ApplyLayout(Axis axis) override;
    // Every cell hangs from the left and top edges: a change of the other two moves none.
    bool ChildrenToVisit(const Rect& before, const Rect& after, std::vector<Object*>& visit) const override;
    // Cells placed along either axis so far (tests check what a change costs).
    size_t CellsPlaced() const { return _cellsPlaced; }

private:
    // What a cell's place along one axis follows from, besides its position in the list.
    struct AxisPlacement {
        int perMainAxis = 0, flipCount = 0;  // flipCount: cells across, when counted from the far end
        float start = 0, cell = 0, spacing = 0;
        Axis startAxis = Axis::Horizontal;
        bool operator==(const AxisPlacement&) const = default;
    };
    void CellCounts(int n, int& x, int& y) const;
    int FlexibleColumns() const;

    Vec2 _cellSize{100, 100}, _spacing{0, 0};
    GridCorner _startCorner = GridCorner::UpperLeft;
    Axis _startAxis = Axis::Horizontal;
    GridConstraint _constraint = GridConstraint::Flexible;
    int _constraintCount = 2;
    AxisPlacement _placed[2];
    bool _placedValid[2] = {false, false};
    size_t _cellsPlaced = 0;
    std::vector<size_t> _marked;
};

}  // namespace lv
