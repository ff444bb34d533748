/*
 * Creates a scene's single root object, with no parent or components.
 */
#include "layout/Placeholders.h"

#include "platform/engine/Object.h"

namespace lv {

void BuildPlaceholderScene(const char* rootName) { Object::Create(rootName); }

}  // namespace lv
