/*
 * Tells a missing group (nullopt) from a group without toggles (an empty list).
 */
#include "menus/ToggleGroupExtensions.h"

#include "platform/ui/ToggleGroup.h"

namespace lv {

std::optional<std::vector<Toggle*>> ToggleGroupExtensions::GetToggles(const ToggleGroup* toggleGroup) {
    if (!toggleGroup) return std::nullopt;
    return toggleGroup->Toggles();
}

}  // namespace lv
