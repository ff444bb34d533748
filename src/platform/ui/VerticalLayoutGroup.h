#pragma once
// Children in one column, top to bottom.
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace lv {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace lv
