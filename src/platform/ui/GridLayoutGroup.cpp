/*
 * Lays children out as equal cells in a grid and reports the grid's minimum and preferred sizes.
 * CellCounts turns the constraint or the available room into raw column and row counts, which the
 * callers clamp to the number of children. ApplyLayout works on one axis per call and remembers
 * per axis what the places were derived from. While that stays the same, it moves just the cells
 * that changed.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <climits>
#include <cmath>
#include <vector>

#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"

namespace lv {

namespace {
// Rounds up, so 7 cells at 3 per line need (7 + 2) / 3 = 3 lines.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }
}  // namespace

int GridLayoutGroup::FlexibleColumns() const {
    const float step = _cellSize.x + _spacing.x;
    // Without a positive step no number of columns fills the width, so there is no limit.
    if (step <= 0) return INT_MAX;
    const float width = GetRectTransform()->Size().x;
    // k cells have k - 1 gaps, so one spacing is added before dividing: width 320, no padding,
    // cells of 100 and spacing 10 give 330 / 110 = 3 columns. The 0.001 keeps a rounding error
    // from losing a column that fits exactly.
    return std::max(1, static_cast<int>(std::floor((width - Padding().Horizontal() + _spacing.x + 0.001f) / step)));
}

// Cells along x and y before clamping to the children.
void GridLayoutGroup::CellCounts(int n, int& x, int& y) const {
    x = 1;
    y = 1;
    // The free dimension follows from the child count: 7 children in 3 fixed columns need 3 rows,
    // and with 3 children or fewer it stays 1.
    if (_constraint == GridConstraint::FixedColumnCount) {
        x = _constraintCount;
        if (n > x) y = CeilDiv(n, x);
    } else if (_constraint == GridConstraint::FixedRowCount) {
        y = _constraintCount;
        if (n > y) x = CeilDiv(n, y);
    } else {
        // Flexible counts come from the rectangle alone and can exceed what the children fill.
        x = FlexibleColumns();
        const float step = _cellSize.y + _spacing.y;
        const float height = GetRectTransform()->Size().y;
        y = step <= 0 ? INT_MAX
                      : std::max(1, static_cast<int>(std::floor((height - Padding().Vertical() + _spacing.y + 0.001f) / step)));
    }
}

int GridLayoutGroup::Columns() const {
    const int n = static_cast<int>(RectChildren().size());
    if (n == 0) return 0;
    int x, y;
    CellCounts(n, x, y);
    // Lines along the start axis fill first, so that count is limited by n alone and the other by
    // the lines needed. With 5 children and room for 4 by 3, a horizontal start gives 4 columns
    // and 2 rows, a vertical start 3 rows and 2 columns.
    if (_startAxis == Axis::Horizontal) return std::clamp(x, 1, n);
    return std::clamp(x, 1, CeilDiv(n, std::clamp(y, 1, n)));
}

int GridLayoutGroup::Rows() const {
    const int n = static_cast<int>(RectChildren().size());
    if (n == 0) return 0;
    int x, y;
    CellCounts(n, x, y);
    if (_startAxis == Axis::Horizontal) return std::clamp(y, 1, CeilDiv(n, std::clamp(x, 1, n)));
    return std::clamp(y, 1, n);
}

float GridLayoutGroup::MinSize(Axis axis) const {
    const int n = static_cast<int>(RectChildren().size());
    if (axis == Axis::Horizontal) {
        // A flexible grid can shrink to a single column.
        int cols = 1;
        if (_constraint == GridConstraint::FixedColumnCount) cols = _constraintCount;
        else if (_constraint == GridConstraint::FixedRowCount) cols = CeilDiv(n, _constraintCount);
        // Each column brings one spacing and the last has none after it: 3 columns of 100 with
        // spacing 10 take 330 - 10 = 320 plus padding.
        return Padding().Horizontal() + (_cellSize.x + _spacing.x) * static_cast<float>(cols) - _spacing.x;
    }
    return PreferredSize(Axis::Vertical);
}

float GridLayoutGroup::PreferredSize(Axis axis) const {
    const int n = static_cast<int>(RectChildren().size());
    if (axis == Axis::Horizontal) {
        int cols;
        if (_constraint == GridConstraint::FixedColumnCount) cols = _constraintCount;
        else if (_constraint == GridConstraint::FixedRowCount) cols = CeilDiv(n, _constraintCount);
        else cols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        return Padding().Horizontal() + (_cellSize.x + _spacing.x) * static_cast<float>(cols) - _spacing.x;
    }
    int rows;
    if (_constraint == GridConstraint::FixedColumnCount) rows = CeilDiv(n, _constraintCount);
    else if (_constraint == GridConstraint::FixedRowCount) rows = _constraintCount;
    else rows = CeilDiv(n, FlexibleColumns());
    return Padding().Vertical() + (_cellSize.y + _spacing.y) * static_cast<float>(rows) - _spacing.y;
}

void GridLayoutGroup::ApplyLayout(Axis axis) {
    const auto& children = RectChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    int cx, cy;
    CellCounts(n, cx, cy);
    int perMainAxis, countX, countY;
    if (_startAxis == Axis::Horizontal) {
        perMainAxis = std::clamp(cx, 1, n);
        countX = perMainAxis;
        countY = std::clamp(cy, 1, CeilDiv(n, perMainAxis));
    } else {
        perMainAxis = std::clamp(cy, 1, n);
        countY = perMainAxis;
        countX = std::clamp(cx, 1, CeilDiv(n, perMainAxis));
    }
    const float requiredX = static_cast<float>(countX) * _cellSize.x + static_cast<float>(countX - 1) * _spacing.x;
    const float requiredY = static_cast<float>(countY) * _cellSize.y + static_cast<float>(countY - 1) * _spacing.y;
    const float startX = StartOffset(0, requiredX), startY = StartOffset(1, requiredY);
    const int corner = static_cast<int>(_startCorner);
    const int a = static_cast<int>(axis);
    // The corner's low bit means right and its high bit means lower, so UpperRight (1) flips x
    // alone and LowerLeft (2) flips y alone.
    const bool flip = a == 0 ? corner % 2 == 1 : corner / 2 == 1;
    AxisPlacement placement;
    placement.perMainAxis = perMainAxis;
    // Stays 0 when counting from the near edge: there an added row or column does not by itself
    // move the existing cells, so it should not force a full placement.
    placement.flipCount = flip ? (a == 0 ? countX : countY) : 0;
    placement.start = a == 0 ? startX : startY;
    placement.cell = a == 0 ? _cellSize.x : _cellSize.y;
    placement.spacing = a == 0 ? _spacing.x : _spacing.y;
    placement.startAxis = _startAxis;
    const size_t changedFrom = TakeChangedFrom(axis);
    const bool all = !_placedValid[a] || !(placement == _placed[a]) || LayoutRebuilder::Forced();
    _placed[a] = placement;
    _placedValid[a] = true;

    auto place = [&](int i) {
        const int along = i % perMainAxis, across = i / perMainAxis;
        // The position within the line applies on the start axis, the line number on the other.
        // With 3 per row, child 3 is at column 0 of row 1; from a right corner its column becomes
        // 3 - 1 - 0 = 2.
        int p = (a == 0) == (_startAxis == Axis::Horizontal) ? along : across;
        if (flip) p = placement.flipCount - 1 - p;
        SetChildAlongAxis(children[static_cast<size_t>(i)], a, placement.start + (placement.cell + placement.spacing) * static_cast<float>(p),
                          placement.cell);
        ++_cellsPlaced;
    };
    if (all) {
        for (int i = 0; i < n; ++i) place(i);
        return;
    }
    // The same places as before: the cells from the first changed position on, and those
    // moved or resized by someone else since.
    const size_t from = std::min(changedFrom, static_cast<size_t>(n));
    // Marked cells at or after `from` are skipped here because the loop below places them anyway.
    MarkedPositions(_marked);
    for (size_t i : _marked)
        if (i < from) place(static_cast<int>(i));
    for (size_t i = from; i < static_cast<size_t>(n); ++i) place(static_cast<int>(i));
}

bool GridLayoutGroup::ChildrenToVisit(const Rect& before, const Rect& after, std::vector<Object*>& visit) const {
    // Only once every cell has been placed on both axes since the list last changed.
    if (!_placedValid[0] || !_placedValid[1]) return false;
    // Compared exactly: even a tiny shift of the left or top edge gives false.
    if (before.xMin() != after.xMin() || before.yMax() != after.yMax()) return false;
    return AllTaken(visit);
}

}  // namespace lv
