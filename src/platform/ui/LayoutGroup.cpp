#include "platform/ui/LayoutGroup.h"

#include <algorithm>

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
    const uint64_t version = GetObject()->ChildrenVersion();
    if (_childrenValid && version == _childrenVersion) return _children;
    _children.clear();
    for (Object* ch : GetObject()->Children()) {
        if (!ch->ActiveInHierarchy() || ch->IsDestroyPending()) continue;
        auto* rt = RectTransform::Of(ch);
        if (rt && !LayoutUtility::IgnoresLayout(rt)) _children.push_back(rt);
    }
    _childrenVersion = version;
    _childrenValid = true;
    return _children;
}

void LayoutGroup::OnEnable() {
    UiBehaviour::OnEnable();
    Groups().push_back(this);
    _seen.clear();
    _seenValid = _childrenValid = false;
    MarkLayoutDirty();
}

void LayoutGroup::OnDisable() {
    UiBehaviour::OnDisable();
    std::erase(Groups(), this);
    MarkLayoutDirty();
}

// Only groups whose object reports a change of its children compare the lists again.
void LayoutGroup::NoticeChildChanges() {
    for (LayoutGroup* g : Groups()) {
        const uint64_t version = g->GetObject()->ChildrenVersion();
        if (version == g->_seenVersion && g->_seenValid) continue;
        g->_seenVersion = version;
        g->_seenValid = true;
        const auto& now = g->RectChildren();
        if (now != g->_seen) {
            g->_seen = now;
            g->MarkLayoutDirty();
        }
    }
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(_alignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float required) const {
    const float withPadding = required + (axis == 0 ? _padding.Horizontal() : _padding.Vertical());
    const Vec2 size = GetRectTransform()->Size();
    const float surplus = (axis == 0 ? size.x : size.y) - withPadding;
    return (axis == 0 ? _padding.left : _padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (size < 0) {
        const Vec2 current = child->Size();
        size = axis == 0 ? current.x : current.y;
    }
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? Edge::Left : Edge::Top, pos, size);
}

}  // namespace lv
