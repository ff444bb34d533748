#pragma once
// Shows its text exactly while offline mode is on (checked late in every frame).
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Text;

class OfflineModeIndicator : public Component {
public:
    Handle<Text> _text;

protected:
    void LateUpdate() override;
};

}  // namespace lv
