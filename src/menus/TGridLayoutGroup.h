#pragma once
// A grid whose cells share out its width (a fixed column count) or its height (a fixed row
// count) whenever its rectangle changes size; the other cell dimension stays.
#include "platform/engine/Math.h"
#include "platform/ui/GridLayoutGroup.h"

namespace lv {

class TGridLayoutGroup : public GridLayoutGroup {
public:
    void ApplyLayout(Axis axis) override;
    // The cell size the rectangle `size` calls for.
    Vec2 FittedCell(Vec2 size) const;

private:
    bool _recomputing = false;
    Vec2 _lastSize{-1, -1};
};

}  // namespace lv
