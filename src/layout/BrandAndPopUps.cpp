/*
 * Sets the brand up on the app-wide object first, then registers the pop-up templates, then builds
 * the controller that pairs each layer with a template found by name. Both layers are built
 * whatever the device, share one sorting order and start inactive.
 */
#include "layout/BrandAndPopUps.h"

#include "layout/PopUpTemplates.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "shell/PopUpController.h"

namespace lv {

namespace {
// Above the screens, below the loading overlay (100).
constexpr int kPopUpSorting = 50;

Object* HeadsetLayer(Object* parent) {
    Object* layer = Object::Create("PopUpCanvasVR", parent);
    auto* canvas = layer->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::WorldSpace);
    canvas->SetSortingOrder(kPopUpSorting);
    // At the 0.002 scale below, 1000 x 640 canvas units become a panel 2 x 1.28 units large in the
    // parent's space.
    Ui::RectOf(layer)->SetSizeDelta({1000, 640});
    layer->localPosition = {0, 0, 2};
    layer->localScale = {0.002f, 0.002f, 0.002f};
    layer->SetActive(false);
    return layer;
}

Object* PhoneLayer(Object* parent) {
    Object* layer = Object::Create("PopUpCanvasMobile", parent);
    auto* canvas = layer->AddComponent<Canvas>();
    canvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({1080, 1920});
    canvas->SetSortingOrder(kPopUpSorting);
    layer->SetActive(false);
    return layer;
}
}  // namespace

void BuildBrandAndPopUps(Object* app) {
    auto* brand = app->AddComponent<BrandManager>();
    brand->UseBuild();
    brand->SetStaticVaribales();  // published now: what is built next takes the theme

    // Registration has to come before the Template::Find calls below, which look these templates
    // up by name.
    RegisterDefaultPopUpTemplates();
    RegisterMainPopUpTemplate();
    Object* root = Object::Create("PopUps", app);
    auto* popUps = root->AddComponent<PopUpController>();
    popUps->vrCanvas = {HeadsetLayer(root), Template::Find(kDefaultPopUpVR)};
    popUps->mobileCanvas = {PhoneLayer(root), Template::Find(kDefaultPopUpMobile)};
}

}  // namespace lv
