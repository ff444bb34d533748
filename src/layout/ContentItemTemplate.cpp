#include "layout/MainSceneLayout.h"
#include "layout/Widgets.h"
#include "menus/ContentItem.h"
#include "menus/PreviewHandler.h"
#include "platform/engine/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"
#include "store/RatioImage.h"

namespace lv {

namespace {
using namespace widgets;

// A marker in a corner of the face: an icon on a round badge of the accent colour.
Object* Badge(Object* parent, const std::string& name, Icon icon, Vec2 corner, ColorType color) {
    const float size = Metrics().iconLarge, inset = Space(2);
    const Vec2 at{corner.x > 0.5f ? -inset - size / 2 : inset + size / 2, corner.y > 0.5f ? -inset - size / 2 : inset + size / 2};
    Object* o = Group(parent, name, corner, corner, Centred({size, size}, at));
    auto* disc = o->AddComponent<Image>();
    disc->cornerRadius = size;
    disc->shadowSize = Space(1);
    disc->color = ThemeColor(color);
    disc->raycastTarget = false;
    Place(IconGlyph(o, "Icon", icon, size * 0.6f, OnColor(color)));
    o->SetActive(false);
    return o;
}

// A card: the picture covering a rounded face, its title over a scrim at the bottom; a check
// badge when picked, a badge while playing, a centred play badge as the preview, and while
// the picture loads, an image icon in its place. Music cards in a phone's overlapping rows
// keep their face clear of the overlap.
void BuildCard(Object& root, bool audio) {
    const bool vr = BrandManager::IsVR();
    const float inset = audio && !vr ? 44.f : 0.f;  // rows of music cards overlap by 78 units
    auto* item = root.AddComponent<ContentItem>();
    const CardParts card = Card(root, vr ? Style::Body : Style::Title, inset);
    card.title->SetFontStyle(FontStyle::Bold);
    item->button = card.button;
    item->thumbnail = card.picture;
    item->nameText = card.title;
    Text* loading = IconGlyph(card.face, "Loading", Icon::Image, Metrics().iconLarge);
    Place(loading);
    loading->GetObject()->SetSiblingIndex(1);  // over the face, under the scrim and the title
    item->loadingIndicator = loading->GetObject();
    item->playingMarker = Badge(card.face, "Playing", Icon::Music, {0, 1}, ColorType::primary);
    item->buttonIcon = Badge(card.face, "Icon", audio ? Icon::Add : Icon::Play, {1, 1}, ColorType::primary);
    item->selectedMarker = Badge(card.face, "Selected", Icon::Check, {1, 1}, ColorType::secondary);
    item->preview = Badge(card.face, "Preview", Icon::Play, {0.5f, 0.5f}, ColorType::primary);
    Place(item->preview.Get(), {0.5f, 0.5f}, {0.5f, 0.5f}, Centred({Metrics().iconLarge, Metrics().iconLarge}));
    item->preview->AddComponent<PreviewHandler>();
}

// The side panel's frame: a caption over one card.
void BuildSelectedItem(Object& root) {
    Ui::RectOf(&root);
    root.AddComponent<LayoutElement>()->preferredHeight = 300;
    Text* caption = Label(&root, "Caption", "Selected Video", Style::Caption, TextAnchor::MiddleLeft, ColorType::light, true);
    caption->SetFontStyle(FontStyle::Bold);
    Place(caption, {0, 1}, {1, 1}, {Space(1), -Space(5), -Space(1), 0});
    Group(&root, "Slot", {0, 0}, {1, 1}, {0, 0, 0, -Space(6)});
}

}  // namespace

void RegisterContentItemTemplates() {
    Template::Register(kVideoItemTemplate, [](Object& root) {
        BuildCard(root, false);
        // Inside the side panel's slot the card fills it; in a grid the grid sizes it.
        Place(&root);
    });
    Template::Register(kAudioItemTemplate, [](Object& root) {
        BuildCard(root, true);
        Place(&root);
    });
    Template::Register(kSelectedItemTemplate, BuildSelectedItem);
}

}  // namespace lv
