#pragma once
// Clips everything below this object to its rectangle (drawing and pointer hits).
#include "platform/engine/Component.h"

namespace lv {

class RectMask : public Component {};

}  // namespace lv
