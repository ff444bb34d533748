/*
 * Computes a grid's cell size once, at start, so later viewport changes have no effect.
 */
#include "menus/AutoSizeLayoutGroup.h"

#include "platform/engine/Object.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace lv {

void AutoSizeLayoutGroup::Start() {
    auto* grid = GetObject()->GetComponent<GridLayoutGroup>();
    const RectTransform* view = viewport.Get();
    if (!grid || !view || grid->ConstraintCount() <= 0) return;
    const float width = view->Size().x;
    const RectOffset& p = grid->Padding();
    // With a width of 900, 3 columns and side padding of 10 each, cells are 280 by 600.
    grid->SetCellSize({width / static_cast<float>(grid->ConstraintCount()) - (p.left + p.right), width / 1.5f});
}

}  // namespace lv
