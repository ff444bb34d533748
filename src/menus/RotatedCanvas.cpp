/*
 * Sets the object's local rotation once, in Awake, replacing any earlier one.
 */
#include "menus/RotatedCanvas.h"

#include "platform/engine/Object.h"

namespace lv {

void RotatedCanvas::Awake() { GetObject()->localRotation = Quat::Euler(rotation); }

}  // namespace lv
