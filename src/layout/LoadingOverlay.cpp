#include "layout/LoadingOverlay.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/Loading.h"

namespace lv {

namespace {
Text* AddLine(Object* canvas, float fontSize) {
    Object* back = Ui::Create("Background", canvas);
    Ui::RectOf(back)->Stretch();
    back->AddComponent<Image>()->color = Color{0, 0, 0, 0.6f};
    Object* line = Ui::Create("Text", canvas);
    Ui::RectOf(line)->Stretch();
    auto* text = line->AddComponent<Text>();
    text->SetFontSize(fontSize);
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color{1, 1, 1, 1};
    return text;
}
}  // namespace

void BuildLoadingOverlay(Object* parent) {
    Object* root = Object::Create("Loading", parent);
    auto* loading = root->AddComponent<Loading>();

    // Headset: a world-space panel two metres ahead, above the other panels.
    Object* vr = Object::Create("LoadingVR", root);
    auto* vrCanvas = vr->AddComponent<Canvas>();
    vrCanvas->SetRenderMode(RenderMode::WorldSpace);
    vrCanvas->SetSortingOrder(100);
    Ui::RectOf(vr)->SetSizeDelta({600, 200});
    vr->localPosition = {0, 0, 2};
    vr->localScale = {0.002f, 0.002f, 0.002f};
    loading->_canvasVR = vr;
    loading->_textVR = AddLine(vr, 48);

    // Phone: a strip across the middle of the screen.
    Object* mobile = Object::Create("LoadingMobile", root);
    auto* mCanvas = mobile->AddComponent<Canvas>();
    mCanvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
    mCanvas->SetReferenceResolution({1080, 1920});
    mCanvas->SetSortingOrder(100);
    Object* strip = Ui::Create("Strip", mobile);
    auto* rt = Ui::RectOf(strip);
    rt->SetAnchors({0, 0.45f}, {1, 0.55f});
    rt->SetSizeDelta({0, 0});
    loading->_canvasMobile = mobile;
    loading->_textMobile = AddLine(strip, 56);

    // The other build's canvas is never shown.
    vr->SetActive(false);
    mobile->SetActive(false);
}

}  // namespace lv
