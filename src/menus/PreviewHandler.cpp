/*
 * Switches its own object off whenever the component is enabled.
 */
#include "menus/PreviewHandler.h"

#include "platform/engine/Object.h"

namespace lv {

void PreviewHandler::OnEnable() { GetObject()->SetActive(false); }

}  // namespace lv
