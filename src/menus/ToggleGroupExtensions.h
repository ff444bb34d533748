#pragma once
// The toggles of a switch group in the group's own (join) order.
#include <optional>
#include <vector>

namespace lv {

class Toggle;
class ToggleGroup;

struct ToggleGroupExtensions {
    // None without a group.
    static std::optional<std::vector<Toggle*>> GetToggles(const ToggleGroup* toggleGroup);
};

}  // namespace lv
