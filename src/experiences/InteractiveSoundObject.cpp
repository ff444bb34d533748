/*
 * Turns each entry of the pointer into the shared highlight event, ignoring the event data.
 */
#include "experiences/InteractiveSoundObject.h"

namespace lv {

void InteractiveSoundObject::OnPointerEnter(PointerEventData&) { OnHighlight(); }

}  // namespace lv
