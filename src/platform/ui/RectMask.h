#pragma once
// Clips everything below this object to its rectangle (drawing and pointer hits).
#include "platform/ui/UiBehaviour.h"

namespace lv {

class RectMask : public UiBehaviour {};

}  // namespace lv
