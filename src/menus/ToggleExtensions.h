#pragma once
// Binds a toggle of a radio group to one value of a setting: on now exactly when the setting
// holds that value; turning it on later stores the value (turning it off stores nothing).
//
//   ToggleExtensions::TieToValue<ViewMode>(freeLookToggle, ViewMode::FreeLook, getMode, setMode);
#include <functional>
#include <type_traits>

#include "platform/ui/Toggle.h"

namespace lv {

struct ToggleExtensions {
    template <class T>
    static void TieToValue(Toggle* toggle, T value, std::type_identity_t<std::function<T()>> getter,
                           std::type_identity_t<std::function<void(T)>> setter) {
        if (!toggle) return;
        toggle->SetIsOn(getter && getter() == value);
        toggle->onValueChanged.AddListener([value, setter = std::move(setter)](bool on) {
            if (on && setter) setter(value);
        });
    }
};

}  // namespace lv
