#pragma once
// Base of the layouts that place their children: padding, child alignment, and the list of
// children taking part (active, with a RectTransform, not ignoring layout). A change of
// that list (a child added, moved, removed, shown, hidden, set to be destroyed) is noticed
// before the next layout pass.
#include <cstdint>
#include <vector>

#include "platform/ui/UiBehaviour.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"

namespace lv {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public UiBehaviour, public ILayoutElement, public ILayoutController {
public:
    const RectOffset& Padding() const { return _padding; }
    void SetPadding(RectOffset p);
    TextAnchor ChildAlignment() const { return _alignment; }
    void SetChildAlignment(TextAnchor a);

    // Kept until the object's list of children changes, then brought up to date from the
    // first index that changed on.
    const std::vector<RectTransform*>& RectChildren() const;
    RectTransform* GetRectTransform() const;
    void MarkLayoutDirty() const;

    // Marks the canvases of groups whose children changed (the layout phase calls it).
    static void NoticeChildChanges();

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Offset from the start edge (left / top) for content of `required` size along `axis`.
    float StartOffset(int axis, float required) const;
    float AlignmentOnAxis(int axis) const;
    // Places a child `pos` from the start edge (left / top), sizing it when size >= 0.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size = -1);
    // For groups that place each child on its own: the first position in RectChildren()
    // that changed since the last call for this axis (SIZE_MAX: none)…
    size_t TakeChangedFrom(Axis axis) const;
    // …and the positions of the children marked since the last pass (moved, resized or
    // with work below), so that what someone else changed is placed again.
    void MarkedPositions(std::vector<size_t>& out) const;
    // True when the list is up to date and every change in it has been taken on both axes;
    // `others` then holds the active children the list leaves out.
    bool AllTaken(std::vector<Object*>& others) const;

private:
    RectOffset _padding;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    mutable std::vector<RectTransform*> _children;
    mutable std::vector<size_t> _childIndex;  // each one's index among the object's children
    // Active children left out of the list (no rectangle, ignoring layout, to be destroyed).
    mutable std::vector<Object*> _others;
    mutable std::vector<size_t> _otherIndex;
    mutable std::vector<RectTransform*> _scratch;
    mutable uint64_t _childrenVersion = 0;
    mutable bool _childrenValid = false;
    mutable bool _listChanged = false;  // since the last layout phase
    mutable size_t _changedFrom[2] = {SIZE_MAX, SIZE_MAX};
};

}  // namespace lv
