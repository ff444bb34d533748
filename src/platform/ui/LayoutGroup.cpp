/*
 * Keeps each group's list of laid-out children in step with its object, and turns padding and
 * alignment into positions. Enabled groups register in a shared list, which NoticeChildChanges
 * walks to refresh stale lists and mark the changed groups dirty. RectChildren does the refresh
 * and records, for each axis, the first position that differs. A derived group collects that
 * through TakeChangedFrom, and AllTaken holds only once both axes have been collected.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

namespace lv {

namespace {
std::vector<LayoutGroup*>& Groups() {
    static std::vector<LayoutGroup*> v;
    return v;
}
}  // namespace

void LayoutGroup::SetPadding(RectOffset p) { _padding = p; MarkLayoutDirty(); }
void LayoutGroup::SetChildAlignment(TextAnchor a) { _alignment = a; MarkLayoutDirty(); }

RectTransform* LayoutGroup::GetRectTransform() const { return RectTransform::Of(GetObject()); }

void LayoutGroup::MarkLayoutDirty() const {
    if (auto* rt = GetRectTransform()) rt->MarkLayoutDirty();
}

const std::vector<RectTransform*>& LayoutGroup::RectChildren() const {
    const Object* o = GetObject();
    const uint64_t version = o->ChildrenVersion();
    if (_childrenValid && version == _childrenVersion) return _children;
    // Only the children from the first one that changed on are looked at again.
    size_t from = o->ChildrenChangedSince(_childrenVersion);
    if (!_childrenValid) from = 0;
    const auto& kids = o->Children();
    from = std::min(from, kids.size());
    // Child indices are stored in ascending order, so a binary search finds how many entries
    // survive: with indices 0, 2, 5 and a change from 3 on, the first two stay.
    const size_t keep = static_cast<size_t>(std::lower_bound(_childIndex.begin(), _childIndex.end(), from) - _childIndex.begin());
    // The old tail is saved to compare with the rebuilt one, since a child change may leave this
    // list as it was.
    _scratch.assign(_children.begin() + static_cast<std::ptrdiff_t>(keep), _children.end());
    _children.resize(keep);
    _childIndex.resize(keep);
    const size_t keepOthers =
        static_cast<size_t>(std::lower_bound(_otherIndex.begin(), _otherIndex.end(), from) - _otherIndex.begin());
    _others.resize(keepOthers);
    _otherIndex.resize(keepOthers);
    for (size_t i = from; i < kids.size(); ++i) {
        Object* ch = kids[i];
        if (!ch->ActiveInHierarchy()) continue;
        auto* rt = RectTransform::Of(ch);
        if (ch->IsDestroyPending() || !rt || LayoutUtility::IgnoresLayout(rt)) {
            _others.push_back(ch);
            _otherIndex.push_back(i);
            continue;
        }
        // Lets MarkedPositions find a child's place without searching the list.
        rt->_groupPosition = _children.size();
        _children.push_back(rt);
        _childIndex.push_back(i);
    }
    // Where the list differs from what it was, if it does.
    size_t same = keep;
    while (same < _children.size() && same - keep < _scratch.size() && _children[same] == _scratch[same - keep]) ++same;
    if (same < _children.size() || same - keep < _scratch.size()) {
        _listChanged = true;
        // The minimum keeps the earliest change not yet taken: if A, B, C becomes A, C, both axes
        // record 1 unless they already hold 0.
        for (size_t& f : _changedFrom) f = std::min(f, same);
    }
    _scratch.clear();
    _childrenVersion = version;
    _childrenValid = true;
    return _children;
}

size_t LayoutGroup::TakeChangedFrom(Axis axis) const {
    // Refreshes first, so a change still pending is included; only this axis is then reset,
    // leaving the other its own record.
    RectChildren();
    return std::exchange(_changedFrom[static_cast<int>(axis)], SIZE_MAX);
}

void LayoutGroup::MarkedPositions(std::vector<size_t>& out) const {
    out.clear();
    const RectTransform* own = GetRectTransform();
    if (!own) return;
    for (const Handle<Object>& h : own->_dirtyKids) {
        const RectTransform* rt = RectTransform::Of(h.Get());
        if (!rt) continue;
        const size_t at = rt->_groupPosition;
        // A child that left the list still carries its old position, so the slot must really hold
        // it.
        if (at < _children.size() && _children[at] == rt) out.push_back(at);
    }
}

bool LayoutGroup::AllTaken(std::vector<Object*>& others) const {
    if (!_childrenValid || GetObject()->ChildrenVersion() != _childrenVersion) return false;
    if (_changedFrom[0] != SIZE_MAX || _changedFrom[1] != SIZE_MAX) return false;
    others = _others;
    return true;
}

void LayoutGroup::OnEnable() {
    UiBehaviour::OnEnable();
    Groups().push_back(this);
    // With the old list emptied, the next refresh reports any child it finds as a change from
    // position 0.
    _children.clear();
    _childIndex.clear();
    _others.clear();
    _otherIndex.clear();
    _childrenValid = false;
    MarkLayoutDirty();
}

void LayoutGroup::OnDisable() {
    UiBehaviour::OnDisable();
    std::erase(Groups(), this);
    MarkLayoutDirty();
}

// Groups whose object reports a change of its children bring their list up to date; those
// whose list came out different are laid out again.
void LayoutGroup::NoticeChildChanges() {
    for (LayoutGroup* g : Groups()) {
        // An up-to-date list is not enough to skip: RectChildren may have been called since the
        // last phase, leaving _listChanged set with the group not yet marked.
        if (g->_childrenValid && g->GetObject()->ChildrenVersion() == g->_childrenVersion && !g->_listChanged) continue;
        g->RectChildren();
        if (std::exchange(g->_listChanged, false)) g->MarkLayoutDirty();
    }
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(_alignment);
    // The anchor's number is read as a 3 by 3 grid, column by remainder and row by integer
    // division: 5 gives 1 across and 0.5 down.
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float required) const {
    const float withPadding = required + (axis == 0 ? _padding.Horizontal() : _padding.Vertical());
    const Vec2 size = GetRectTransform()->Size();
    // Width 100, padding 10 left and 20 right, and content 40 leave 30; centred, the content
    // starts at 10 + 15 = 25. Content too large makes this negative, so centred or end-aligned
    // content starts before the padding.
    const float surplus = (axis == 0 ? size.x : size.y) - withPadding;
    return (axis == 0 ? _padding.left : _padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    // A negative size keeps the child's current one, which the inset call needs anyway.
    if (size < 0) {
        const Vec2 current = child->Size();
        size = axis == 0 ? current.x : current.y;
    }
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? Edge::Left : Edge::Top, pos, size);
}

}  // namespace lv
