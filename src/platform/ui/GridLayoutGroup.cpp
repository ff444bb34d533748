#include "platform/ui/GridLayoutGroup.h"

#include <climits>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace lv {

namespace {
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }
}  // namespace

int GridLayoutGroup::FlexibleColumns() const {
    const float step = _cellSize.x + _spacing.x;
    if (step <= 0) return INT_MAX;
    const float width = GetRectTransform()->Size().x;
    return std::max(1, static_cast<int>(std::floor((width - Padding().Horizontal() + _spacing.x + 0.001f) / step)));
}

// Cells along x and y before clamping to the children.
void GridLayoutGroup::CellCounts(int n, int& x, int& y) const {
    x = 1;
    y = 1;
    if (_constraint == GridConstraint::FixedColumnCount) {
        x = _constraintCount;
        if (n > x) y = CeilDiv(n, x);
    } else if (_constraint == GridConstraint::FixedRowCount) {
        y = _constraintCount;
        if (n > y) x = CeilDiv(n, y);
    } else {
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
        int cols = 1;
        if (_constraint == GridConstraint::FixedColumnCount) cols = _constraintCount;
        else if (_constraint == GridConstraint::FixedRowCount) cols = CeilDiv(n, _constraintCount);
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
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (_startAxis == Axis::Horizontal) {
            px = i % perMainAxis;
            py = i / perMainAxis;
        } else {
            px = i / perMainAxis;
            py = i % perMainAxis;
        }
        if (corner % 2 == 1) px = countX - 1 - px;
        if (corner / 2 == 1) py = countY - 1 - py;
        RectTransform* child = children[static_cast<size_t>(i)];
        if (axis == Axis::Horizontal)
            SetChildAlongAxis(child, 0, startX + (_cellSize.x + _spacing.x) * static_cast<float>(px), _cellSize.x);
        else
            SetChildAlongAxis(child, 1, startY + (_cellSize.y + _spacing.y) * static_cast<float>(py), _cellSize.y);
    }
}

}  // namespace lv
