#pragma once
// The preview element of a catalogue card: kept hidden; it plays nothing.
#include "platform/engine/Component.h"

namespace lv {

class PreviewHandler : public Component {
protected:
    void OnEnable() override;
};

}  // namespace lv
