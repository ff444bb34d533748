// The downloads screen in its titled panel: the kind and status switches, the sync button,
// the list of rows with its no-content notice, and the music categories over the list. On
// a phone the status switches sit on a panel of their own behind the filter button.
#include "layout/DownloadsLayout.h"

#include <string>

#include "layout/CatalogueTemplates.h"
#include "layout/MainSceneLayout.h"
#include "layout/Widgets.h"
#include "menus/CategoryPicker.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/Ui.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "shell/BrandManager.h"
#include "store/downloads/DownloadManager.h"
#include "store/downloads/MobileDownloadManager.h"

namespace lv {

namespace {
using namespace widgets;

// A pill of a switch group: as wide as its icon and caption need (on a headset with a
// narrower inset, so that both groups share one line).
Toggle* Switch(Object* row, const std::string& name, const std::string& caption, Icon icon, ToggleGroup* group) {
    Toggle* t = Choice(row, name, caption, icon, group);
    Prefer(t->GetObject(), -1, Metrics().control);
    if (BrandManager::IsVR())
        if (auto* content = t->GetObject()->GetComponent<HorizontalOrVerticalLayoutGroup>())
            content->SetPadding({Space(2), Space(2), 0, 0});
    return t;
}

}  // namespace

DownloadManager* BuildDownloadsScreen(Object* panel) {
    const Sizes& m = Metrics();
    const bool vr = BrandManager::IsVR();
    const float top = PanelContentTop(), pad = m.pad;
    auto* screen = panel->AddComponent<DownloadManager>();
    screen->rowTemplate = Template::Find(kDownloadableItemTemplate);
    screen->syncPopupTemplate = Template::Find(kCSSyncPopupTemplate);

    // The sync button: at the right of the title on a headset, of the back button on a phone.
    Button* sync = MakeButton(panel, "SyncButton", vr ? "Sync with server" : "Sync", Icon::Sync, Kind::Outlined);
    const float syncWidth = vr ? m.buttonWidth * 1.3f : m.buttonWidth * 0.7f;
    const float syncTop = vr ? pad + (FontSize(Style::Display) * 1.5f - m.control) / 2 : pad / 2;
    Place(sync, {1, 1}, {1, 1}, {-pad - syncWidth, -syncTop - m.control, -pad, -syncTop});
    screen->syncButton = sync;

    // The kind switches.
    auto* kinds = Row(panel, "Kinds", m.gap / 2, !vr);
    if (vr) kinds->SetChildAlignment(TextAnchor::MiddleLeft);
    auto* kindGroup = kinds->GetObject()->AddComponent<ToggleGroup>();
    // Phone: the status filters button shares the row, at its right.
    const float showWidth = m.buttonWidth * 0.55f;
    constexpr float kKindsPart = 0.37f;  // of a headset's line: the kinds at its left, the statuses at its right
    Place(kinds, {0, 1}, {vr ? kKindsPart : 1.f, 1}, {pad, -top - m.control, vr ? 0 : -pad - showWidth - m.gap, -top});
    screen->videosToggle = Switch(kinds->GetObject(), "VideosToggle", "Videos", Icon::Landscape, kindGroup);
    screen->audiosToggle = Switch(kinds->GetObject(), "AudiosToggle", "Music", Icon::Music, kindGroup);
    screen->guidesToggle = Switch(kinds->GetObject(), "GuidesToggle", "Guides", Icon::Spa, kindGroup);
    screen->videosToggle->SetIsOnWithoutNotify(true);

    // The status switches: beside the kinds on a headset; on their own panel on a phone.
    Object* statusParent = nullptr;
    MobileDownloadManager* mobile = nullptr;
    const float listTop = top + m.control + m.gap;
    if (vr) {
        auto* row = Row(panel, "Statuses", m.gap / 2);
        row->SetChildAlignment(TextAnchor::MiddleRight);
        Place(row, {kKindsPart, 1}, {1, 1}, {0, -top - m.control, -pad, -top});
        statusParent = row->GetObject();
    } else {
        mobile = panel->AddComponent<MobileDownloadManager>();
        mobile->manager = screen;
        Button* show = MakeButton(panel, "StatusFiltersButton", "Show", Icon::Filter, Kind::Outlined);
        Place(show, {1, 1}, {1, 1}, {-pad - showWidth, -top - m.control, -pad, -top});
        mobile->statusFiltersButton = show;
        Object* sheet = Panel(panel, "StatusFilters", Surface::Dialog);
        const float sheetHeight = 4 * (m.control + m.gap) + m.control + 2 * pad;
        Place(sheet, {0, 1}, {1, 1}, {pad, -listTop - sheetHeight, -pad, -listTop});
        auto* column = Column(sheet, "Statuses", m.gap);
        Place(column, {0, 0}, {1, 1}, {pad, pad + m.control + m.gap, -pad, -pad});
        statusParent = column->GetObject();
        Button* done = MakeButton(sheet, "HideButton", "Done", Icon::Check);
        Place(done, {1, 0}, {1, 0}, {-pad - m.buttonWidth * 0.6f, pad, -pad, pad + m.control});
        mobile->hideButton = done;
        mobile->statusFilterPanel = sheet;
    }
    auto* statusGroup = statusParent->AddComponent<ToggleGroup>();
    screen->updatesToggle = Switch(statusParent, "UpdatesToggle", "Updates", Icon::Refresh, statusGroup);
    screen->onlineToggle = Switch(statusParent, "OnlineToggle", "Not downloaded", Icon::CloudDownload, statusGroup);
    screen->localToggle = Switch(statusParent, "LocalToggle", "Downloaded", Icon::CheckCircle, statusGroup);
    screen->allToggle = Switch(statusParent, "AllToggle", "All", Icon::ViewList, statusGroup);
    screen->allToggle->SetIsOnWithoutNotify(true);

    // The list, its notice, and the music categories over it.
    Object* area = Group(panel, "Area", {0, 0}, {1, 1}, {pad, pad / 2, -pad, -listTop});
    Object* rows = ListScroller(area, "List", m.gap / 2);
    screen->list = rows;
    Text* notice = Label(area, "NoContent", "Nothing to show for these filters.", Style::Body, TextAnchor::MiddleCenter,
                         ColorType::light, true);
    Place(notice);
    screen->noContent = notice->GetObject();
    CategoryPicker* picker = BuildCategoryPicker(area);
    picker->Hide();
    screen->categoryPicker = picker;
    // The phone's status sheet goes over everything else of the panel.
    if (mobile) {
        mobile->statusFilterPanel.Get()->SetAsLastSibling();
        mobile->SetStatusFilterPanel(false);
    }
    return screen;
}

}  // namespace lv
