// The content-server sync pop-up: what the server offers (videos, music tracks, guides),
// the free space and the net size, the status of the search or the sync, and the sync and
// close buttons.
#include "contentserver/CSSyncPopup.h"
#include "layout/DownloadsLayout.h"
#include "layout/Widgets.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/BrandManager.h"

namespace lv {

namespace {
using namespace widgets;

void BuildSyncPopUp(Object& root) {
    const Sizes& m = Metrics();
    const bool vr = BrandManager::IsVR();
    auto* popUp = root.AddComponent<CSSyncPopup>();
    Object* panel = Dialog(root, vr ? Vec2{880, 680} : Vec2{952, 1000});

    const float pad = m.pad, line = FontSize(Style::Body) * 1.4f;
    float y = pad;
    auto next = [&](float height) {
        const Edges e{pad, -y - height, -pad, -y};
        y += height;
        return e;
    };
    Object* head = Group(panel, "Heading");
    Place(head, {0, 1}, {1, 1}, next(FontSize(Style::Title) * 1.6f));
    Place(IconGlyph(head, "Icon", Icon::Sync, m.iconLarge, ColorType::primary), {0, 0}, {0, 1}, {0, 0, m.iconLarge, 0});
    Place(Label(head, "Title", "Content server", Style::Title, TextAnchor::MiddleLeft), {0, 0}, {1, 1},
          {m.iconLarge + Space(2), 0, 0, 0});
    y += m.gap;

    // One line each: an icon and the text the pop-up keeps up to date.
    auto fact = [&](const std::string& name, Icon icon, Handle<Text>& slot) {
        Object* row = Group(panel, name);
        Place(row, {0, 1}, {1, 1}, next(line));
        Place(IconGlyph(row, "Icon", icon, m.icon, ColorType::primary), {0, 0}, {0, 1}, {0, 0, m.icon, 0});
        Text* t = Label(row, "Text", "", Style::Body, TextAnchor::MiddleLeft);
        Place(t, {0, 0}, {1, 1}, {m.icon + Space(2), 0, 0, 0});
        slot = t;
    };
    fact("Videos", Icon::Landscape, popUp->videosText);
    fact("Audios", Icon::Music, popUp->audiosText);
    fact("Guides", Icon::Spa, popUp->guidesText);
    y += m.gap / 2;
    fact("FreeSpace", Icon::Storage, popUp->freeSpaceText);
    fact("NetSize", Icon::CloudDownload, popUp->netSizeText);
    y += m.gap;

    // The status takes what is left above the buttons (a second line while syncing).
    Text* status = Label(panel, "Status", "", Style::Body, TextAnchor::UpperLeft, ColorType::secondary);
    Place(status, {0, 0}, {1, 1}, {pad, 2 * pad + m.control, -pad, -y});
    popUp->statusText = status;

    Object* buttons = DialogButtons(panel);  // the first (sync) at the right
    popUp->syncButton = MakeButton(buttons, "SyncButton", "Sync", Icon::Sync);
    popUp->closeButton = MakeButton(buttons, "CloseButton", "Close", Icon::Close, Kind::Outlined);
}
}  // namespace

void RegisterCSSyncPopupTemplate() { Template::Register(kCSSyncPopupTemplate, BuildSyncPopUp); }

}  // namespace lv
