#pragma once
// Pictures fed by the image cache: an image at its texture's own aspect ratio.
#include <string>

#include "platform/engine/Math.h"
#include "platform/ui/RatioFitter.h"

namespace lv {

class AspectRatioImage;
class Button;
class Object;

namespace picture_parts {

// A picture over `parent`'s part [min, max] that keeps the texture's ratio: inside the part
// (FitInParent) or covering it (EnvelopeParent). Not a pointer target.
AspectRatioImage* AspectPicture(Object* parent, const std::string& name, AspectMode mode, Vec2 min, Vec2 max);
// A masked frame over [min, max] whose picture covers it, cropped at the frame's edges.
AspectRatioImage* CroppedPicture(Object* parent, const std::string& name, Vec2 min, Vec2 max);
// A picture card's own face: a dark themed background on `root` that is also its button.
Button* CardButton(Object& root);

}  // namespace picture_parts
}  // namespace lv
