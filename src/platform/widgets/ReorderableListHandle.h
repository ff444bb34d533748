#pragma once
// The grab handle of a row of a ReorderableList: dragging it moves the row (while the list
// is draggable). It takes the press itself, so that touching the handle neither clicks the
// row nor scrolls the list.
#include "platform/engine/Component.h"
#include "platform/ui/PointerEvents.h"

namespace lv {

class ReorderableList;

class ReorderableListHandle : public Component,
                              public IPointerDownHandler,
                              public IPointerClickHandler,
                              public IInitializePotentialDragHandler,
                              public IBeginDragHandler,
                              public IDragHandler,
                              public IEndDragHandler {
public:
    void OnPointerDown(PointerEventData&) override {}
    void OnPointerClick(PointerEventData&) override {}
    void OnInitializePotentialDrag(PointerEventData&) override {}
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    // The list this handle's row belongs to, and the row (the list's child it is in).
    ReorderableList* List(Object** row = nullptr) const;
};

}  // namespace lv
