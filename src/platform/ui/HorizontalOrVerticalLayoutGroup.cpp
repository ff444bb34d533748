/*
 * Computes the sizes of a row or column of children and places them. ChildSizes gives one child's
 * minimum, preferred and flexible size, Totals combines them for the group, and
 * SetChildrenAlongAxis uses both to share out the real size. On either axis a child that the group
 * does not control keeps its own size and is just aligned within its slot.
 */
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace lv {

namespace {
float At(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform* child, int axis) const {
    Sizes s;
    const Axis a = static_cast<Axis>(axis);
    if (!_control[axis]) {
        // The current size serves as both minimum and preferred, so such a child's slot does not
        // shrink below it.
        s.min = s.preferred = At(child->Size(), axis);
    } else {
        s.min = LayoutUtility::MinSize(child, a);
        s.preferred = LayoutUtility::PreferredSize(child, a);
        s.flexible = LayoutUtility::FlexibleSize(child, a);
    }
    // Force expand gives a child at least one share of the surplus, even if it asks for none.
    if (_expand[axis]) s.flexible = std::max(s.flexible, 1.f);
    return s;
}

// Along the stacking axis sizes add up; across it the largest child counts.
HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::Totals(int axis) const {
    const float padding = axis == 0 ? Padding().Horizontal() : Padding().Vertical();
    Sizes t{padding, padding, 0};
    // True for the x axis of a column and the y axis of a row.
    const bool across = _vertical != (axis == 1);
    const auto& children = RectChildren();
    for (const RectTransform* ch : children) {
        const Sizes s = ChildSizes(ch, axis);
        if (across) {
            t.min = std::max(t.min, s.min + padding);
            t.preferred = std::max(t.preferred, s.preferred + padding);
            t.flexible = std::max(t.flexible, s.flexible);
        } else {
            t.min += s.min + _spacing;
            t.preferred += s.preferred + _spacing;
            t.flexible += s.flexible;
        }
    }
    // The loop added a spacing per child, but n children have n - 1 gaps.
    if (!across && !children.empty()) {
        t.min -= _spacing;
        t.preferred -= _spacing;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) const {
    const float size = At(GetRectTransform()->Size(), axis);
    const bool across = _vertical != (axis == 1);
    // A copy, so reversing it leaves the group's own list in order.
    auto children = RectChildren();
    if (_reverse) std::reverse(children.begin(), children.end());
    const float align = AlignmentOnAxis(axis);
    if (across) {
        const float inner = size - (axis == 0 ? Padding().Horizontal() : Padding().Vertical());
        for (RectTransform* ch : children) {
            const Sizes s = ChildSizes(ch, axis);
            // A child without flexible size stops at its preferred size, others fill the inner
            // size. With inner 180, minimum 50 and preferred 120 the result is 120 or 180. Taking
            // the larger of minimum and size keeps the upper bound from falling below the lower
            // one.
            const float required = std::clamp(inner, s.min, s.flexible > 0 ? std::max(s.min, size) : s.preferred);
            const float start = StartOffset(axis, required);
            if (_control[axis]) {
                SetChildAlongAxis(ch, axis, start, required);
            } else {
                const float own = At(ch->Size(), axis);
                // A child of 40 in a slot of 100, aligned at 0.5, moves in by 30.
                SetChildAlongAxis(ch, axis, start + (required - own) * align);
            }
        }
        return;
    }
    const Sizes total = Totals(axis);
    float pos = axis == 0 ? Padding().left : Padding().top;
    float flexMultiplier = 0;
    const float surplus = size - total.preferred;
    if (surplus > 0) {
        // With nobody to take the surplus, the block of children is aligned as a whole. Otherwise
        // a surplus of 100 over flexible sizes 1 and 3 adds 25 and 75.
        if (total.flexible == 0)
            pos = StartOffset(axis, total.preferred - (axis == 0 ? Padding().Horizontal() : Padding().Vertical()));
        else
            flexMultiplier = surplus / total.flexible;
    }
    float minMaxLerp = 0;
    // Between minimum and preferred all children grow in step: totals of 100 and 200 in a size of
    // 150 give 0.5. Below the minimum it stays 0 and the children overflow. The check avoids
    // dividing by zero.
    if (total.min != total.preferred) minMaxLerp = Clamp01((size - total.min) / (total.preferred - total.min));
    for (RectTransform* ch : children) {
        const Sizes s = ChildSizes(ch, axis);
        const float childSize = LerpF(s.min, s.preferred, minMaxLerp) + s.flexible * flexMultiplier;
        if (_control[axis]) {
            SetChildAlongAxis(ch, axis, pos, childSize);
        } else {
            const float own = At(ch->Size(), axis);
            SetChildAlongAxis(ch, axis, pos + (childSize - own) * align);
        }
        pos += childSize + _spacing;
    }
}

}  // namespace lv
