/*
 * Passes drag events from a grab handle to the list that holds its row, looking the list up again
 * for each event.
 */
#include "platform/widgets/ReorderableListHandle.h"

#include "platform/engine/Object.h"
#include "platform/widgets/ReorderableList.h"

namespace lv {

// Climbs to the nearest ancestor with a list; o is then that list's direct child, however deep the
// handle sits.
ReorderableList* ReorderableListHandle::List(Object** row) const {
    for (Object* o = GetObject(); o && o->Parent(); o = o->Parent()) {
        if (auto* list = o->Parent()->GetComponent<ReorderableList>()) {
            if (row) *row = o;
            return list;
        }
    }
    return nullptr;
}

void ReorderableListHandle::OnBeginDrag(PointerEventData& e) {
    Object* row = nullptr;
    if (ReorderableList* list = List(&row); list && IsActiveAndEnabled()) list->BeginDrag(row, e);
}

void ReorderableListHandle::OnDrag(PointerEventData& e) {
    Object* row = nullptr;
    // When BeginDrag refused the row, Dragged() differs from it and the move is ignored.
    if (ReorderableList* list = List(&row); list && list->Dragged() == row) list->Drag(e);
}

void ReorderableListHandle::OnEndDrag(PointerEventData& e) {
    Object* row = nullptr;
    if (ReorderableList* list = List(&row); list && list->Dragged() == row) list->EndDrag(e);
}

}  // namespace lv
