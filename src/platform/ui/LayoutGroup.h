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

    // Kept until the object's list of children changes.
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

private:
    RectOffset _padding;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    std::vector<RectTransform*> _seen;  // the children the last pass laid out
    uint64_t _seenVersion = 0;
    bool _seenValid = false;
    mutable std::vector<RectTransform*> _children;
    mutable uint64_t _childrenVersion = 0;
    mutable bool _childrenValid = false;
};

}  // namespace lv
