#pragma once
// A list whose rows the user puts in another order: a row is dragged by its grab handle (a
// ReorderableListHandle inside it) with the pointer or a finger; while it is held it follows
// the pointer over the others, which make room where it would land; dropping it reports the
// move, and a move the owner refuses puts the row back. Held near the top or bottom of the
// scroll view, the list scrolls.
//
//   Object* rows = ...;                               // a vertical layout group's object
//   auto* list = rows->AddComponent<ReorderableList>();
//   list->scrollRect = scroll;                         // optional
//   list->IsDraggable = true;
//   list->OnElementDropped = [](Object* row, int from, int to) { return to; };  // −1: back
//
// The rows are the list object's children (a row being dropped counts where it lands); while
// a row is held a placeholder of its height keeps its place in the layout.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/PointerEvents.h"

namespace lv {

class Object;
class RectTransform;
class ScrollRect;

class ReorderableList : public Component {
public:
    // Rows can be picked up only while this is on.
    bool IsDraggable = false;
    // Scrolled while a row is held near its viewport's top or bottom; may be null.
    Handle<ScrollRect> scrollRect;
    // How close to the viewport's edge the pointer must be (layout units) to scroll, and how
    // fast the list scrolls with the pointer at the very edge (units per second).
    float edgeZone = 120;
    float scrollSpeed = 1200;
    // A row was dropped at `to` after starting at `from` (positions among the rows). Returns
    // where the row stays: `to`, another position, or −1 to put it back at `from`.
    std::function<int(Object* row, int from, int to)> OnElementDropped;

    // The row being held, or null.
    Object* Dragged() const { return _row.Get(); }
    // Where the held row would land now (its position among the rows), −1 when none is held.
    int DropIndex() const;
    // The rows in order (without the placeholder; the held row where it would land).
    std::vector<Object*> Rows() const;
    // Puts `row` (a child) at `index` among the rows.
    void MoveRowTo(Object* row, int index);

    // From the grab handle of `row`.
    void BeginDrag(Object* row, const PointerEventData& e);
    void Drag(const PointerEventData& e);
    void EndDrag(const PointerEventData& e);
    // Drops the held row where it started, reporting nothing.
    void CancelDrag();

protected:
    void Update() override;
    void OnDisable() override;

private:
    RectTransform* Content() const;
    // Moves the held row under the pointer and the placeholder to where it would land.
    void Follow();
    void AutoScroll();
    bool PointerIn(const RectTransform* rt, Vec2& local) const;
    void Finish(bool report);

    Handle<Object> _row;
    Handle<Object> _placeholder;
    PointerEventData _pointer;
    int _from = -1;
    float _grab = 0;  // from the held row's top down to where it was grabbed
};

}  // namespace lv
