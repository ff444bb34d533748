#pragma once
// One headset menu tab: its panel is shown exactly while the tab is on, and is switched off
// before every change so that showing a tab always restarts its panel.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Object;
class Toggle;

class MainTabToggle : public Component {
public:
    Handle<Toggle> toggle;  // this object's toggle when not set
    Handle<Object> panel;

protected:
    void Awake() override;
};

}  // namespace lv
