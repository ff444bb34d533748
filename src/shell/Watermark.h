#pragma once
// Puts the brand's watermark on a 3-D renderer's material (the layer laid over the video
// sphere). It applies SelectedBrand by itself when created, so it is right even before the
// next ApplyBranding.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "shell/IBranded.h"

namespace lv {

class SceneMesh;

class Watermark : public Component, public IBranded {
public:
    // A SphereRenderer or a PlaneRenderer.
    Handle<SceneMesh> _renderer;
    void Brand(const lv::Brand& brand) override;

protected:
    void Awake() override;
};

}  // namespace lv
