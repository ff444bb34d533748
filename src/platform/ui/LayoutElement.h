#pragma once
// Overrides the sizes that layouts read from an object, or takes it out of its parent's layout.
#include "platform/ui/UiBehaviour.h"
#include "platform/ui/Layout.h"

namespace lv {

class LayoutElement : public UiBehaviour, public ILayoutElement {
public:
    bool ignoreLayout = false;
    // Below 0: not set (the object's other elements decide).
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    int layoutPriority = 1;

    float MinSize(Axis a) const override { return a == Axis::Horizontal ? minWidth : minHeight; }
    float PreferredSize(Axis a) const override { return a == Axis::Horizontal ? preferredWidth : preferredHeight; }
    float FlexibleSize(Axis a) const override { return a == Axis::Horizontal ? flexibleWidth : flexibleHeight; }
    int LayoutPriority() const override { return layoutPriority; }
};

}  // namespace lv
