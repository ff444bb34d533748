#pragma once
// An element that exists in one form factor only: active exactly when IsVR equals _vr.
#include "platform/engine/Component.h"
#include "shell/IBranded.h"

namespace lv {

class BrandedState : public Component, public IBranded {
public:
    bool _vr = false;
    void Brand(const lv::Brand& brand) override;
};

}  // namespace lv
