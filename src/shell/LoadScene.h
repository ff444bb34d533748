#pragma once
// Bootstrap: loads the scene at build position 1 when it starts.
#include "platform/engine/Component.h"

namespace lv {

class LoadScene : public Component {
protected:
    void Start() override;
};

}  // namespace lv
