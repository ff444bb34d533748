#pragma once
// Per aspect-ratio class: a grid's spacing, cell size, padding (a side of 0 keeps the current
// one) and constraint count.
#include "menus/ResponsiveAdjuster.h"
#include "platform/engine/Math.h"
#include "platform/ui/LayoutGroup.h"

namespace lv {

class GridLayoutGroup;

struct GridParameters {
    bool changeSpacing = false;
    Vec2 spacing{};
    bool changeCellSize = false;
    Vec2 cellSize{};
    bool changePadding = false;
    RectOffset padding{};
    bool changeConstraintCount = false;
    int constraintCount = 0;
};

struct GridInitial {
    Vec2 spacing{}, cellSize{};
    RectOffset padding{};
    int constraintCount = 0;
};

// A padding with each non-zero side of `set` in place of `current`'s.
RectOffset MergePadding(const RectOffset& current, const RectOffset& set);

class ResponsiveGridLayoutGroup : public ResponsiveAdjuster<GridLayoutGroup, GridParameters, GridInitial> {
protected:
    GridLayoutGroup* Target() const override;
    GridInitial Capture(const GridLayoutGroup& g) const override;
    void Apply(GridLayoutGroup& g, const GridParameters& s) override;
    std::string_view Name() const override { return "ResponsiveGridLayoutGroup"; }
};

}  // namespace lv
