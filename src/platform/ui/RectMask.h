#pragma once
// Clips everything below this object to its rectangle (drawing and pointer hits).
#include "platform/ui/UiBehaviour.h"

namespace lv {

class RectMask : public UiBehaviour {
public:
    // Rounded corners of this radius (layout units) for drawing; hits use the rectangle.
    float cornerRadius = 0;
};

}  // namespace lv
