#pragma once
// Children in one row, left to right.
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace lv {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

}  // namespace lv
