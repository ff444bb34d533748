/*
 * Writes the brand's watermark texture into the material of a sphere or plane renderer, at
 * creation and on each Brand call. Any other renderer kind gets a warning, an unset one nothing.
 */
#include "shell/Watermark.h"

#include "platform/engine/Log.h"
#include "platform/render/SceneRenderers.h"
#include "shell/BrandManager.h"

namespace lv {

void Watermark::Awake() { Brand(BrandManager::SelectedBrand()); }

void Watermark::Brand(const lv::Brand& brand) {
    SceneMesh* mesh = _renderer.Get();
    if (!mesh) return;
    if (auto* sphere = dynamic_cast<SphereRenderer*>(mesh)) sphere->material.texture = brand.WatermarkTexture;
    else if (auto* plane = dynamic_cast<PlaneRenderer*>(mesh)) plane->material.texture = brand.WatermarkTexture;
    else Log::Warning("watermark on '{}': its renderer has no single material", Name());
}

}  // namespace lv
