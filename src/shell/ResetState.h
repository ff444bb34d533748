#pragma once
#include "platform/engine/Object.h"

namespace lv {

// Deactivates `obj`, then sets it to `value`, so its enable handlers run again.
void ResetState(Object* obj, bool value);

}  // namespace lv
