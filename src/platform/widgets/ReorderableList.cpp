#include "platform/widgets/ReorderableList.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Ui.h"

namespace lv {

namespace {

LayoutElement* ElementOf(Object* o) {
    auto* e = o->GetComponent<LayoutElement>();
    return e ? e : o->AddComponent<LayoutElement>();
}

// The vertical centre of a child in its parent's space.
float CentreY(const RectTransform* rt) { return rt->LocalPivotPosition().y + rt->GetRect().center().y; }

}  // namespace

RectTransform* ReorderableList::Content() const { return RectTransform::Of(GetObject()); }

std::vector<Object*> ReorderableList::Rows() const {
    std::vector<Object*> rows;
    const Object* placeholder = _placeholder.Get();
    Object* held = _row.Get();
    for (Object* child : GetObject()->Children()) {
        if (child->IsDestroyPending() || child == held) continue;
        if (child == placeholder) {
            if (held) rows.push_back(held);
            continue;
        }
        rows.push_back(child);
    }
    return rows;
}

int ReorderableList::DropIndex() const {
    if (!_row) return -1;
    const std::vector<Object*> rows = Rows();
    auto it = std::find(rows.begin(), rows.end(), _row.Get());
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

namespace {
// Puts `o` among its siblings before others[index], or after the last of them.
void PlaceAmong(Object* o, const std::vector<Object*>& others, int index) {
    if (others.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(others.size()));
    const bool last = index == static_cast<int>(others.size());
    const int at = others[static_cast<size_t>(last ? index - 1 : index)]->SiblingIndex() + (last ? 1 : 0);
    o->SetSiblingIndex(o->SiblingIndex() < at ? at - 1 : at);
}
}  // namespace

void ReorderableList::MoveRowTo(Object* row, int index) {
    if (!row || row->Parent() != GetObject()) return;
    std::vector<Object*> rows = Rows();
    rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
    PlaceAmong(row, rows, index);
    if (RectTransform* rt = Content()) rt->MarkLayoutDirty();
}

bool ReorderableList::PointerIn(const RectTransform* rt, Vec2& local) const {
    return rt && Ui::PointerToLocal(_pointer, rt, local);
}

void ReorderableList::BeginDrag(Object* row, const PointerEventData& e) {
    if (!IsDraggable || _row || !row || row->Parent() != GetObject() || !IsActiveAndEnabled()) return;
    RectTransform* content = Content();
    RectTransform* rowRect = RectTransform::Of(row);
    if (!content || !rowRect) return;
    // Where the row was taken hold of, from its top edge.
    _pointer = e;
    _pointer.position = e.pressPosition;
    _pointer.rayDirection = e.pressRayDirection;
    Vec2 local;
    if (!PointerIn(content, local)) return;
    const float top = rowRect->LocalPivotPosition().y + rowRect->GetRect().yMax();
    _grab = top - local.y;
    const std::vector<Object*> rows = Rows();
    _from = static_cast<int>(std::find(rows.begin(), rows.end(), row) - rows.begin());

    // A placeholder of its size keeps its place; the row leaves the layout and goes on top.
    Object* placeholder = Ui::Create("Placeholder", GetObject());
    auto* slot = placeholder->AddComponent<LayoutElement>();
    slot->preferredHeight = slot->minHeight = rowRect->Size().y;
    slot->preferredWidth = rowRect->Size().x;
    placeholder->SetSiblingIndex(row->SiblingIndex());
    _placeholder = Handle<Object>(placeholder);
    _row = Handle<Object>(row);
    ElementOf(row)->ignoreLayout = true;
    row->SetAsLastSibling();
    content->MarkLayoutDirty();
    _pointer = e;
    Follow();
}

void ReorderableList::Drag(const PointerEventData& e) {
    if (!_row) return;
    _pointer = e;
    Follow();
}

void ReorderableList::EndDrag(const PointerEventData& e) {
    if (!_row) return;
    _pointer = e;
    Follow();
    Finish(true);
}

void ReorderableList::CancelDrag() { Finish(false); }

void ReorderableList::OnDisable() { Finish(false); }

void ReorderableList::Update() {
    if (!_row) {
        if (_placeholder) Finish(false);  // the held row went away
        return;
    }
    AutoScroll();
    Follow();
}

void ReorderableList::Follow() {
    Object* row = _row.Get();
    Object* placeholder = _placeholder.Get();
    RectTransform* content = Content();
    if (!row || !placeholder || !content) return;
    Vec2 local;
    if (!PointerIn(content, local)) return;
    RectTransform* rowRect = RectTransform::Of(row);
    const float height = rowRect->Size().y;
    const float top = local.y + _grab;
    // Kept within the list, as far as its first and last places.
    const Rect area = content->GetRect();
    const float inset = std::clamp(area.yMax() - top, 0.f, std::max(0.f, area.height - height));
    rowRect->SetInsetAndSizeFromParentEdge(Edge::Top, inset, height);
    const float centre = area.yMax() - inset - height / 2;
    // It lands in the place (the placeholder's or another row's, as laid out now) whose
    // centre is nearest its own: held over a row's middle, it has taken that row's place,
    // whichever way it came. The places stay where they are when the placeholder moves.
    std::vector<Object*> others;
    std::vector<float> places;
    for (Object* child : GetObject()->Children()) {
        if (child == row || child->IsDestroyPending()) continue;
        if (child != placeholder) others.push_back(child);
        if (const RectTransform* rt = RectTransform::Of(child)) places.push_back(CentreY(rt));
    }
    std::sort(places.begin(), places.end(), std::greater<>());
    int above = 0;
    for (size_t i = 1; i < places.size(); ++i)
        if (std::abs(places[i] - centre) < std::abs(places[static_cast<size_t>(above)] - centre)) above = static_cast<int>(i);
    if (above != DropIndex()) {
        PlaceAmong(placeholder, others, above);
        content->MarkLayoutDirty();
    }
}

void ReorderableList::AutoScroll() {
    ScrollRect* scroll = scrollRect.Get();
    if (!scroll) return;
    RectTransform* view = scroll->ViewRect();
    Vec2 local;
    if (!view || !PointerIn(view, local)) return;
    const Rect r = view->GetRect();
    const float zone = std::min(edgeZone, r.height / 3);
    if (zone <= 0) return;
    float depth = 0;  // > 0: towards the top, < 0: towards the bottom
    if (local.y > r.yMax() - zone) depth = std::min(1.f, (local.y - (r.yMax() - zone)) / zone);
    else if (local.y < r.yMin() + zone) depth = -std::min(1.f, ((r.yMin() + zone) - local.y) / zone);
    if (depth == 0) return;
    // Showing what is above moves the content down.
    const Vec2 at = scroll->ContentPosition();
    scroll->SetContentPosition({at.x, at.y - depth * scrollSpeed * Time::DeltaTime()});
}

void ReorderableList::Finish(bool report) {
    Object* row = _row.Get();
    Object* placeholder = _placeholder.Get();
    const int from = _from;
    int to = DropIndex();
    if (row) {
        ElementOf(row)->ignoreLayout = false;
        if (placeholder) row->SetSiblingIndex(placeholder->SiblingIndex());
    }
    if (placeholder) {
        placeholder->SetActive(false);
        Object::Destroy(placeholder);
    }
    _row.Reset();
    _placeholder.Reset();
    _from = -1;
    if (RectTransform* content = Content()) content->MarkLayoutDirty();
    if (!row) return;
    if (!report) {
        MoveRowTo(row, from);
        return;
    }
    if (to < 0) to = from;
    const Handle<Object> kept(row);
    const int stays = OnElementDropped ? OnElementDropped(row, from, to) : to;
    if (!kept || row->IsDestroyPending()) return;
    // A move the owner refused goes back; one it placed elsewhere goes there.
    MoveRowTo(row, stays < 0 ? from : stays);
}

}  // namespace lv
