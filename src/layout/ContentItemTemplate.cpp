#include "layout/LoginMenuLayout.h"
#include "layout/MainSceneLayout.h"
#include "layout/PictureParts.h"
#include "layout/PopUpParts.h"
#include "menus/ContentItem.h"
#include "platform/engine/Template.h"
#include "platform/ui/RatioFitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "shell/UI_Image.h"
#include "store/RatioImage.h"

namespace lv {

namespace {
using namespace UiConfiguration;
using namespace start_layout;

Object* Marker(Object* parent, const std::string& name, ColorType color, Vec2 min, Vec2 max, bool on) {
    Object* o = Backdrop(parent, name, color, 1, min, max);
    o->GetComponent<Image>()->raycastTarget = false;
    o->SetActive(on);
    return o;
}

// A card: the picture over most of it, the title below. Music cards are squarer.
void BuildCard(Object& root, bool audio) {
    Ui::RectOf(&root);
    auto* item = root.AddComponent<ContentItem>();
    item->button = picture_parts::CardButton(root);

    const float split = audio ? 0.3f : 0.22f;
    Object* frame = Ui::Create("Frame", &root);
    Fill(frame, {0.04f, split}, {0.96f, 0.96f});
    frame->AddComponent<RectMask>();
    item->thumbnail = picture_parts::AspectPicture(frame, "Thumbnail", AspectMode::EnvelopeParent, {0, 0}, {1, 1});

    const bool vr = BrandManager::IsVR();
    item->nameText = Line(&root, "Name", "", ColorType::light, vr ? SizeType::Medium : SizeType::Large, {0.04f, 0.02f},
                          {0.96f, split}, true);
    item->loadingIndicator = Line(frame, "Loading", "...", ColorType::light, SizeType::Large, {0, 0}, {1, 1})->GetObject();
    item->playingMarker = Marker(&root, "Playing", ColorType::primary, {0.04f, split - 0.02f}, {0.96f, split}, false);
    item->buttonIcon = Marker(&root, "Icon", ColorType::primary, {0.84f, 0.84f}, {0.96f, 0.96f}, false);
    item->selectedMarker = Marker(&root, "Selected", ColorType::secondary, {0.84f, 0.84f}, {0.96f, 0.96f}, false);
    item->preview = Marker(&root, "Preview", ColorType::dark, {0.04f, split}, {0.96f, 0.96f}, false);
}

// The side panel's frame: a caption over one card.
void BuildSelectedItem(Object& root) {
    Ui::RectOf(&root);
    root.AddComponent<LayoutElement>()->preferredHeight = 280;
    Backdrop(&root, "Background", ColorType::dark, 0.6f, {0, 0}, {1, 1})->GetComponent<Image>()->raycastTarget = false;
    Line(&root, "Caption", "Selected Video", ColorType::light, SizeType::Medium, {0.04f, 0.84f}, {0.96f, 1}, true);
    Object* slot = Ui::Create("Slot", &root);
    Fill(slot, {0.08f, 0.02f}, {0.92f, 0.82f});
}

}  // namespace

void RegisterContentItemTemplates() {
    Template::Register(kVideoItemTemplate, [](Object& root) {
        BuildCard(root, false);
        // Inside the side panel's slot the card fills it; in a grid the grid sizes it.
        popup_parts::Place(&root, {0, 0}, {1, 1});
    });
    Template::Register(kAudioItemTemplate, [](Object& root) {
        BuildCard(root, true);
        popup_parts::Place(&root, {0, 0}, {1, 1});
    });
    Template::Register(kSelectedItemTemplate, BuildSelectedItem);
}

}  // namespace lv
