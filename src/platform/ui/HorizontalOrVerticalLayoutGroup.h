#pragma once
// Children in one row or one column, `spacing` apart. With child control the group sets the
// children's sizes from their min / preferred / flexible sizes; with force expand the
// children share the space left over.
#include "platform/ui/LayoutGroup.h"

namespace lv {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return _spacing; }
    void SetSpacing(float v) { _spacing = v; MarkLayoutDirty(); }
    bool ChildControlWidth() const { return _control[0]; }
    bool ChildControlHeight() const { return _control[1]; }
    void SetChildControlWidth(bool v) { _control[0] = v; MarkLayoutDirty(); }
    void SetChildControlHeight(bool v) { _control[1] = v; MarkLayoutDirty(); }
    bool ChildForceExpandWidth() const { return _expand[0]; }
    bool ChildForceExpandHeight() const { return _expand[1]; }
    void SetChildForceExpandWidth(bool v) { _expand[0] = v; MarkLayoutDirty(); }
    void SetChildForceExpandHeight(bool v) { _expand[1] = v; MarkLayoutDirty(); }
    bool ReverseArrangement() const { return _reverse; }
    void SetReverseArrangement(bool v) { _reverse = v; MarkLayoutDirty(); }

    float MinSize(Axis axis) const override { return Totals(static_cast<int>(axis)).min; }
    float PreferredSize(Axis axis) const override { return Totals(static_cast<int>(axis)).preferred; }
    float FlexibleSize(Axis axis) const override { return Totals(static_cast<int>(axis)).flexible; }
    void ApplyLayout(Axis axis) override { SetChildrenAlongAxis(static_cast<int>(axis)); }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}

private:
    struct Sizes { float min = 0, preferred = 0, flexible = 0; };
    Sizes ChildSizes(const RectTransform* child, int axis) const;
    Sizes Totals(int axis) const;
    void SetChildrenAlongAxis(int axis) const;

    bool _vertical;
    float _spacing = 0;
    bool _control[2] = {true, true};
    bool _expand[2] = {true, true};
    bool _reverse = false;
};

}  // namespace lv
