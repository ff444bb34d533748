#include "layout/LoadingOverlay.h"

#include "layout/Widgets.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/Loading.h"

namespace lv {

namespace {
using namespace widgets;

// A dialog-coloured pill: an hourglass of sorts (the refresh icon) and the progress line,
// so the overlay says "busy" even before it has a percentage to show. Sizes are in the
// canvas's units, so each form factor passes its own.
Text* AddPill(Object* canvas, Vec2 size, float fontSize, float iconSize) {
    Object* pill = Panel(canvas, "Panel", Surface::Dialog);
    Place(pill, {0.5f, 0.5f}, {0.5f, 0.5f}, Centred(size));
    Text* text = Label(pill, "Text", "", Style::Body);
    Place(text, {0, 0}, {1, 1}, {Space(5) + iconSize, 0, -Space(3), 0});
    text->SetFontSize(fontSize);
    Text* icon = IconGlyph(pill, "Icon", Icon::Refresh, iconSize, ColorType::primary);
    Place(icon, {0, 0}, {0, 1}, {Space(3), 0, Space(3) + iconSize, 0});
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
    loading->_textVR = AddPill(vr, {520, 160}, 40, 56);

    // Phone: a pill in the middle of the screen.
    Object* mobile = Object::Create("LoadingMobile", root);
    auto* mCanvas = mobile->AddComponent<Canvas>();
    mCanvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
    mCanvas->SetReferenceResolution({1080, 1920});
    mCanvas->SetSortingOrder(100);
    loading->_canvasMobile = mobile;
    loading->_textMobile = AddPill(mobile, {760, 220}, 52, 80);

    // The other build's canvas is never shown.
    vr->SetActive(false);
    mobile->SetActive(false);
}

}  // namespace lv
