#include "layout/MainSceneLayout.h"

#include <string>
#include <tuple>

#include "audio/BottomPlayerController.h"
#include "input/BackController.h"
#include "layout/AudioAreaLayout.h"
#include "layout/CatalogueTemplates.h"
#include "layout/BrandHeader.h"
#include "layout/DownloadsLayout.h"
#include "layout/Widgets.h"
#include "layout/PlayerRig.h"
#include "layout/SettingsLayout.h"
#include "menus/BottomBar.h"
#include "menus/CategoryPicker.h"
#include "menus/DeviceScreenInfo.h"
#include "menus/IOSMuteCanvas.h"
#include "menus/LeftPanel.h"
#include "menus/MainStart.h"
#include "menus/MainConfig.h"
#include "menus/MainTabToggle.h"
#include "menus/ResponsiveCanvasScaler.h"
#include "menus/SceneConstructor.h"
#include "menus/SceneResult.h"
#include "menus/TabController.h"
#include "menus/TagContainer.h"
#include "menus/TagToggle.h"
#include "menus/mobileStates.h"
#include "menus/mobileBackController.h"
#include "menus/mobileUIWorkflow.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/ui/RatioFitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/Ui.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "shell/BrandManager.h"
#include "shell/DimOnPopUp.h"
#include "shell/OfflineModeIndicator.h"
#include "shell/OnlineOnlySelectable.h"
#include "store/RatioImage.h"

namespace lv {

using namespace widgets;

namespace {

// --- Parts ---

// A picture frame that crops its picture to its rounded corners.
AspectRatioImage* Thumbnail(Object* parent, const std::string& name) {
    Object* frame = Panel(parent, name, Surface::Field, true);
    frame->GetComponent<Image>()->shadowSize = 0;
    frame->GetComponent<Image>()->raycastTarget = false;
    return Picture(frame, "Picture", AspectMode::EnvelopeParent);
}

// A panel that later work fills: its title, with an icon before it.
Object* TitledPanel(Object* parent, const std::string& name, const std::string& title, Icon icon) {
    Object* panel = Group(parent, name);
    const float h = FontSize(Style::Display) * 1.5f, pad = Metrics().pad;
    Text* text = Label(panel, "Title", title, Style::Display, TextAnchor::MiddleLeft);
    Place(text, {0, 1}, {1, 1}, {pad + Metrics().iconLarge + Space(2), -pad - h, -pad, -pad});
    Text* glyph = IconGlyph(panel, "Icon", icon, Metrics().iconLarge, ColorType::primary);
    Place(glyph, {0, 1}, {0, 1}, {pad, -pad - h, pad + Metrics().iconLarge, -pad});
    return panel;
}

// --- The summary ---

struct Block {
    AspectRatioImage* thumbnail;
    Text* name;
    Text* description;
    Button* change;
};

// A picked item: its kind over a picture, name and a line, and a button to choose again.
// Headset: a column (the picture takes the room the texts leave); phone: a row with the
// picture at the left and that column beside it.
Block SummaryBlock(Object* parent, const std::string& name, const std::string& heading, Icon icon, bool vr) {
    const Sizes& m = Metrics();
    Object* block = Panel(parent, name, Surface::Raised);
    const float pad = m.pad * 0.75f, line = FontSize(Style::Caption) * 1.5f;
    Block b{};
    // A phone's rows are short (shorter still over the mini player): closer lines there.
    auto* column = Arrange(block, true, vr ? Space(1.5f) : Space(1));
    column->SetChildAlignment(TextAnchor::UpperLeft);
    // Phone: the picture at the left, out of the column, which starts right of it.
    const float picture = vr ? 0.f : 340.f;
    column->SetPadding({pad + (vr ? 0 : picture + pad), pad, pad, pad});
    if (!vr) {
        b.thumbnail = Thumbnail(block, "Thumbnail");
        Object* frame = b.thumbnail->GetObject()->Parent();
        Unarranged(frame);
        Place(frame, {0, 0}, {0, 1}, {pad, pad, pad + picture, -pad});
    }
    Object* words = block;
    Object* kind = Group(words, "Heading");
    Prefer(kind, -1, line);
    if (!vr) {
        // A phone's rows are short: the kind sits on the picture, over a scrim at its bottom.
        Object* frame = b.thumbnail->GetObject()->Parent();
        Scrim(frame, 0.45f);
        kind->SetParent(frame);
        Unarranged(kind);
        Place(kind, {0, 0}, {1, 0}, {Space(1.5f), Space(1), -Space(1), Space(1) + line});
    }
    Place(IconGlyph(kind, "Icon", icon, line * 0.75f, ColorType::secondary), {0, 0}, {0, 1}, {0, 0, line, 0});
    Text* kindText = Label(kind, "Text", heading, Style::Caption, TextAnchor::MiddleLeft, ColorType::secondary);
    kindText->SetFontStyle(FontStyle::Bold);
    Place(kindText, {0, 0}, {1, 1}, {line + Space(1), 0, 0, 0});
    if (vr) {
        b.thumbnail = Thumbnail(words, "Thumbnail");
        Stretchy(b.thumbnail->GetObject()->Parent(), true);
    }
    b.name = Label(words, "Name", "", Style::Title, TextAnchor::MiddleLeft);
    Prefer(b.name->GetObject(), -1, FontSize(Style::Title) * 1.3f);
    // Two lines of description on the headset, one on a phone's shorter rows.
    b.description = Label(words, "Description", "", Style::Body, TextAnchor::UpperLeft, ColorType::light, true);
    Prefer(b.description->GetObject(), -1, FontSize(Style::Body) * (vr ? 2.5f : 1.3f));
    // Short of room, the button gives way before a line of text is cut.
    for (Object* o : {b.name->GetObject(), b.description->GetObject()}) {
        auto* e = o->GetComponent<LayoutElement>();
        e->minHeight = e->preferredHeight;
    }
    b.change = MakeButton(words, "ChangeButton", "Change", Icon::Refresh, Kind::Outlined);
    Prefer(b.change->GetObject(), -1, vr ? m.control : m.control * 0.8f);
    b.name->ellipsis = true;
    b.description->ellipsis = true;
    return b;
}

SceneResult* BuildSummary(Object* parent, bool vr, bool interactive) {
    Object* root = Group(parent, "Summary");
    auto* result = root->AddComponent<SceneResult>();
    const float play = Metrics().control * 1.2f, gap = Metrics().gap;
    // Headset: three columns over the play button; phone: three rows over it (each edge at
    // its fraction of the height above the button's strip).
    const float strip = play + 2 * gap;
    auto place = [&](Object* block, int i) {
        const float f = static_cast<float>(i);
        if (vr) {
            Place(block, {f / 3, 0}, {(f + 1) / 3, 1}, {gap / 2, strip, -gap / 2, 0});
            return;
        }
        const float bottom = 1 - (f + 1) / 3, top = 1 - f / 3;
        Place(block, {0, bottom}, {1, top}, {gap, strip * (1 - bottom) + gap / 2, -gap, strip * (1 - top) - gap / 2});
    };
    Block video = SummaryBlock(root, "Video", interactive ? "EXPERIENCE" : "VIDEO",
                               interactive ? Icon::TouchApp : Icon::Landscape, vr);
    place(video.name->GetObject()->Parent(), 0);
    result->videoThumbnail = video.thumbnail;
    result->videoName = video.name;
    result->videoButton = video.change;
    // The length sits where the description would be.
    Object* length = video.description->GetObject();
    length->SetName("Length");
    result->videoLengthContainer = length;
    result->videoLength = video.description;
    Block music = SummaryBlock(root, "Music", "MUSIC", Icon::Music, vr);
    place(music.name->GetObject()->Parent(), 1);
    result->musicThumbnail = music.thumbnail;
    result->musicName = music.name;
    result->musicDescription = music.description;
    result->audioButton = music.change;
    Block guide = SummaryBlock(root, "Guide", "GUIDE", Icon::Voice, vr);
    place(guide.name->GetObject()->Parent(), 2);
    result->guideBlock = guide.change->GetObject()->Parent();
    result->guideThumbnail = guide.thumbnail;
    result->guideName = guide.name;
    result->guideDescription = guide.description;
    result->guideButton = guide.change;
    Button* start = MakeButton(root, "PlayButton", "Play", Icon::Play);
    Place(start, {0.5f, 0}, {0.5f, 0}, Centred({Metrics().buttonWidth * 1.4f, play}, {0, gap + play / 2}));
    result->playButton = start;
    return result;
}

}  // namespace

float PanelContentTop() {
    const Sizes& m = Metrics();
    const float title = FontSize(Style::Display) * 1.5f;
    if (BrandManager::IsVR()) return m.pad + title + m.gap;
    return m.pad / 2 + m.control + m.gap + title + m.gap;
}

// --- The tag panel and the category picker ---

// The filter list: an opaque panel with its title and the Done button, the "All" switch, and
// one row per tag.
TagContainer* BuildTagPanel(Object* parent, Button* showButton, bool vr) {
    const Sizes& m = Metrics();
    Object* root = Panel(parent, "Tags");
    auto* tags = root->AddComponent<TagContainer>();
    auto* group = root->AddComponent<CanvasGroup>();
    group->Set(0, false);
    tags->fadeGroup = group;
    tags->showButton = showButton;
    const float pad = m.pad, head = m.control;
    Text* title = Label(root, "Title", "Filter", Style::Title, TextAnchor::MiddleLeft);
    Place(title, {0, 1}, {1, 1}, {pad + m.icon + Space(2), -pad - head, -pad - m.buttonWidth, -pad});
    Place(IconGlyph(root, "Icon", Icon::Filter, m.icon, ColorType::primary), {0, 1}, {0, 1},
          {pad, -pad - head, pad + m.icon, -pad});
    tags->hideButton = MakeButton(root, "Done", "Done", Icon::Check);
    Place(tags->hideButton.Get(), {1, 1}, {1, 1}, {-pad - m.buttonWidth * 0.8f, -pad - head, -pad, -pad});
    const float row = m.control, top = pad + head + m.gap;
    Object* all = Group(root, "All", {0, 1}, {1, 1}, {pad, -top - row, -pad, -top});
    tags->allToggle = BuildTagToggle(*all);
    Place(Divider(root, "Divider"), {0, 1}, {1, 1}, {pad, -top - row - m.gap / 2 - 2, -pad, -top - row - m.gap / 2});
    // The switches scroll when there are more than the panel holds.
    Object* area = Group(root, "Area", {0, 0}, {1, 1}, {pad, pad, -pad, -top - row - m.gap});
    Scroller list = GridScroller(area, "List", {}, {m.gap / 2, m.gap / 2});
    tags->activeArea = list.viewport;
    list.grid->SetCellSize({vr ? 540.f : 900.f, row});
    tags->grid = list.grid;
    tags->toggleTemplate = Template::Find(kTagToggleTemplate);
    return tags;
}

CategoryPicker* BuildCategoryPicker(Object* parent) {
    Scroller s = GridScroller(parent, "Categories", {}, {0, 0});
    auto* picker = s.scroll->GetObject()->AddComponent<CategoryPicker>();
    picker->scroll = s.scroll;
    picker->grid = s.grid;
    picker->itemTemplate = Template::Find(kCategoryItemTemplate);
    return picker;
}

SceneConstructor* BuildCatalogueScreen(Object* panel, bool interactive, bool vr, LeftPanel* side) {
    const Sizes& m = Metrics();
    Place(panel);
    auto* screen = panel->AddComponent<SceneConstructor>();
    screen->interactive = interactive;
    // The header: back at the left, the filter button at the right and the step prompt
    // between them (headset) or under them (phone, where the prompt needs the full width).
    const float button = m.buttonWidth * 0.75f, pad = vr ? 0.f : m.pad / 2;
    const float prompt = vr ? m.control * 1.25f : FontSize(Style::Title) * 2.6f;
    const float head = vr ? prompt : pad + m.control + prompt;
    screen->statusText = Label(panel, "Status", "", Style::Title);
    if (vr) Place(screen->statusText.Get(), {0, 1}, {1, 1}, {button + m.gap, -head, -button - m.gap, 0});
    else Place(screen->statusText.Get(), {0, 1}, {1, 1}, {m.pad, -head, -m.pad, -pad - m.control});
    Button* back = MakeButton(panel, "BackButton", "Back", Icon::Back, Kind::Ghost);
    Place(back, {0, 1}, {0, 1}, {pad, -pad - m.control, pad + button, -pad});
    screen->backButton = back;
    Object* tagButtons = Group(panel, "TagButtons", {1, 1}, {1, 1}, {-pad - button, -pad - m.control, -pad, -pad});
    Button* tagButton = MakeButton(tagButtons, "TagButton", "Filter", Icon::Filter, Kind::Outlined);
    Place(tagButton);
    screen->tagButtonContainer = tagButtons;
    screen->tagButton = tagButton;

    const Edges below{0, 0, 0, -head - m.gap / 2};
    const RectOffset padding = vr ? RectOffset{20, 20, 20, 20} : RectOffset{40, 40, 20, 40};
    const Vec2 spacing = vr ? Vec2{20, 20} : Vec2{0, 20};
    Object* picker = Group(panel, "ItemPicker", {0, 0}, {1, 1}, below);
    Scroller items = GridScroller(picker, "List", padding, spacing);
    if (vr) GazeArrows(picker, items.scroll);
    screen->itemPicker = picker;
    screen->scrollRect = items.scroll;
    screen->viewport = items.viewport;
    screen->grid = items.grid;
    screen->categoryPicker = BuildCategoryPicker(panel);
    Place(screen->categoryPicker.Get(), {0, 0}, {1, 1}, below);
    screen->tagContainer = BuildTagPanel(panel, tagButton, vr);
    Place(screen->tagContainer.Get(), {vr ? 0.25f : 0.f, 0}, {1, 1}, below);
    screen->tagDoneButton = screen->tagContainer->hideButton;
    screen->sceneResult = BuildSummary(panel, vr, interactive);
    Place(screen->sceneResult.Get(), {0, 0}, {1, 1}, below);
    screen->leftPanel = side;
    screen->videoItem = Template::Find(kVideoItemTemplate);
    screen->audioItem = Template::Find(kAudioItemTemplate);
    screen->selectedItem = Template::Find(kSelectedItemTemplate);
    return screen;
}

namespace {

// While a pop-up is open the screen dims and takes no pointer input.
void DimBehindPopUps(Object* screen) { screen->AddComponent<DimOnPopUp>()->canvasGroup = screen->AddComponent<CanvasGroup>(); }

// --- Headset ---

// The side panel's tutorial entry (a button), for the tab bar to wire up.
Button* TutorialEntry(LeftPanel* side) {
    Object* entry = side && side->defaultObject ? side->defaultObject.Get() : nullptr;
    return entry ? entry->GetComponent<Button>() : nullptr;
}

LeftPanel* BuildSidePanel() {
    Canvas* canvas = Ui::CreateCanvas("SidePanel", RenderMode::WorldSpace);
    Object* root = canvas->GetObject();
    Ui::RectOf(root)->SetSizeDelta({420, 1000});
    // Left of the menu, turned towards the viewer.
    root->localPosition = {-1.85f, 0, 2.3f};
    root->localRotation = Quat::Euler(0, -40, 0);
    root->localScale = {0.0013f, 0.0013f, 0.0013f};
    Object* background = Panel(root, "Background");
    background->GetComponent<Image>()->raycastTarget = false;
    // Below the picks, a line says when the app is offline (where the tutorial entry, which
    // needs the network, would be missing).
    const float badge = FontSize(Style::Caption) * 1.4f;
    Text* offline = OfflineBadge(root);
    Place(offline, {0, 0}, {1, 0}, {Space(3), Space(3), -Space(3), Space(3) + badge});
    root->AddComponent<OfflineModeIndicator>()->_text = offline;
    Object* list = Group(root, "Picks", {0, 0}, {1, 1}, {Space(3), Space(4) + badge, -Space(3), -Space(3)});
    auto* layout = Arrange(list, true, Space(2));
    layout->SetChildAlignment(TextAnchor::UpperCenter);
    auto* panel = list->AddComponent<LeftPanel>();
    auto* group = root->AddComponent<CanvasGroup>();
    panel->fadeGroup = group;
    Button* back = MakeButton(list, "BackButton", "Back", Icon::Back, Kind::Ghost);
    Prefer(back->GetObject(), -1, Metrics().control);
    back->onClick.AddListener([] {
        if (BackController::OnBack) BackController::OnBack();
    });
    panel->backButton = back;
    // The default entry: an invitation to the tutorial, a button that opens its tab.
    Object* tutorial = Panel(list, "Tutorial", Surface::Raised);
    Prefer(tutorial, -1, 320);
    auto* open = tutorial->AddComponent<Button>();
    StateLayer(tutorial, open, Metrics().radiusLarge, true);
    Place(IconGlyph(tutorial, "Icon", Icon::School, Metrics().iconLarge * 1.3f, ColorType::primary), {0, 0.55f}, {1, 1},
          {0, 0, 0, -Space(3)});
    Text* invite = Label(tutorial, "Text", "New here?\nWatch the tutorial", Style::Body);
    Place(invite, {0, 0}, {1, 0.55f}, {Space(2), Space(2), -Space(2), 0});
    panel->defaultObject = tutorial;
    // LeftPanel shows and hides the panel with its group; a second group dims it while a
    // pop-up is open (groups multiply).
    DimBehindPopUps(root);
    return panel;
}

// Under the menu, turned a little towards the viewer.
BottomPlayerController* BuildHeadsetMiniPlayer(AudioPlayerController* player) {
    Canvas* canvas = Ui::CreateCanvas("MiniPlayer", RenderMode::WorldSpace);
    Object* root = canvas->GetObject();
    Ui::RectOf(root)->SetSizeDelta({900, 120});
    root->localPosition = {0, -1.2f, 2.42f};
    root->localRotation = Quat::Euler(12, 0, 0);
    root->localScale = {0.002f, 0.002f, 0.002f};
    DimBehindPopUps(root);
    return BuildMiniPlayer(root, player, true);
}

void BuildHeadsetMenu() {
    const Sizes& m = Metrics();
    LeftPanel* side = BuildSidePanel();

    Canvas* canvas = Ui::CreateCanvas("MainMenu", RenderMode::WorldSpace);
    Object* root = canvas->GetObject();
    Ui::RectOf(root)->SetSizeDelta({1600, 1000});
    root->localPosition = {0, 0, 2.5f};
    root->localScale = {0.002f, 0.002f, 0.002f};
    DimBehindPopUps(root);
    Panel(root, "Background")->GetComponent<Image>()->raycastTarget = false;

    // The header: the brand at the left, the tabs at the right, a line under both.
    const float head = 120, pad = m.pad * 0.75f;
    Object* brand = BuildBrandHeader(root, 72, Style::Title);
    Place(brand, {0, 1}, {0.3f, 1}, {pad + Space(1), -pad - head, 0, -pad});
    Place(Divider(root, "HeaderLine"), {0, 1}, {1, 1}, {pad, -pad - head - Space(1) - 2, -pad, -pad - head - Space(1)});

    Object* panels = Group(root, "Panels", {0, 0}, {1, 1}, {pad, pad, -pad, -pad - head - Space(2)});
    Object* home = TitledPanel(panels, "Home", "Welcome", Icon::Home);
    Object* scenic = Group(panels, "Scenic");
    Object* interactive = Group(panels, "Interactive");
    Object* audio = TitledPanel(panels, "Audio", "Music", Icon::Music);
    Object* downloads = TitledPanel(panels, "Downloads", "Downloads", Icon::Download);
    BuildDownloadsScreen(downloads);
    Object* settings = TitledPanel(panels, "Settings", "Settings", Icon::Settings);
    Object* tutorial = TitledPanel(panels, "Tutorial", "Tutorial", Icon::School);

    auto* barLayout = Row(root, "Tabs", Space(1), true);
    Object* bar = barLayout->GetObject();
    Place(bar, {0.3f, 1}, {1, 1}, {0, -pad - head, -pad, -pad});
    auto* group = bar->AddComponent<ToggleGroup>();
    struct TabSpec {
        const char* name;
        Icon icon;
        Object* panel;
    };
    const TabSpec tabs[] = {{"Home", Icon::Home, home},           {"Scenic", Icon::Landscape, scenic},
                            {"Interactive", Icon::TouchApp, interactive}, {"Audio", Icon::Music, audio},
                            {"Downloads", Icon::Download, downloads},  {"Settings", Icon::Settings, settings},
                            {"Tutorial", Icon::School, tutorial}};
    Toggle* toggles[std::size(tabs)] = {};
    for (size_t i = 0; i < std::size(tabs); ++i) {
        toggles[i] = Tab(bar, std::string(tabs[i].name) + "Tab", tabs[i].name, tabs[i].icon, group);
        auto* tab = toggles[i]->GetObject()->AddComponent<MainTabToggle>();
        tab->toggle = toggles[i];
        tab->panel = tabs[i].panel;
    }
    toggles[0]->SetIsOnWithoutNotify(true);
    // Only the open tab's panel starts (the others would fill their lists for nothing).
    for (size_t i = 1; i < std::size(tabs); ++i) tabs[i].panel->SetActive(false);
    auto* tabController = bar->AddComponent<TabController>();
    tabController->tabGroup = group;

    const float titled = m.pad + FontSize(Style::Display) * 1.5f;
    BuildSettingsScreen(settings, titled, true);
    BuildTutorialScreen(tutorial, titled, tabController);
    if (Button* entry = TutorialEntry(side)) {
        constexpr int tutorialTab = static_cast<int>(std::size(tabs)) - 1;
        entry->onClick.AddListener([tabs = Handle<TabController>(tabController)] {
            if (TabController* t = tabs.Get()) t->ChangeToTab(tutorialTab);
        });
    }
    // The music tab has a navigation state of its own; while music plays elsewhere in the
    // menu, a mini player under it shows the track (and opens the tab).
    root->AddComponent<mobileStates>();
    const AudioArea music = BuildAudioArea(audio, nullptr, tabController);
    BottomPlayerController* mini = BuildHeadsetMiniPlayer(music.player);
    mini->hiddenWith = audio;
    Toggle* audioTab = toggles[3];
    mini->mainButton->onClick.AddListener([audioTab] { audioTab->SetIsOn(true); });

    auto* start = home->AddComponent<MainStart>();
    start->_leftPanel = side;
    start->_scenicButton = ActionTile(home, "ScenicButton", "Scenic Experiences", "360° places, music and a guide", Icon::Landscape);
    Place(start->_scenicButton.Get(), {0, 0.3f}, {0.5f, 0.72f}, {m.pad, 0, -m.gap / 2, 0});
    start->_interactiveButton =
        ActionTile(home, "InteractiveButton", "Interactive Experiences", "Breathe, speak and take part", Icon::TouchApp);
    Place(start->_interactiveButton.Get(), {0.5f, 0.3f}, {1, 0.72f}, {m.gap / 2, 0, -m.pad, 0});
    start->_scenicToggle = toggles[1];
    start->_interactiveToggle = toggles[2];

    BuildCatalogueScreen(scenic, false, true, side);
    BuildCatalogueScreen(interactive, true, true, side);
}

// --- Phone ---

// The screen's class sets how the layout's 1080 x 1920 units fit it: by the width on phones
// (longer screens get more height), by the height on wider 16:10 and 4:3 screens, whose
// width-fitted height would be too short for the home screen.
void AddResponsiveScaling(Object* root) {
    root->AddComponent<DeviceScreenInfo>();
    auto* scaler = root->AddComponent<ResponsiveCanvasScaler>();
    for (CanvasScalerParameters* wide : {&scaler->devices43, &scaler->devices32_1610}) {
        wide->changeMatch = true;
        wide->match = 1;
    }
    for (CanvasScalerParameters* tall : {&scaler->devices169, &scaler->devices1959}) {
        tall->changeMatch = true;
        tall->match = 0;
    }
}

// While the phone's mute switch is on, a notice over the top of the screen says so.
void BuildMuteNotice(Object* root) {
    const Sizes& m = Metrics();
    Object* host = Group(root, "MuteNotice");
    Unarranged(host);
    Object* notice = Panel(host, "Notice", Surface::Dialog);
    Place(notice, {0, 1}, {1, 1}, {m.pad / 2, -m.pad / 2 - 2 * m.control, -m.pad / 2, -m.pad / 2});
    Place(IconGlyph(notice, "Icon", Icon::VolumeOff, m.icon, ColorType::secondary), {0, 0.5f}, {0, 0.5f},
          {m.pad / 2, -m.icon / 2, m.pad / 2 + m.icon, m.icon / 2});
    Text* text = Label(notice, "Text", "Your phone is on silent: turn off its mute switch to hear the music and guides.",
                       Style::Body, TextAnchor::MiddleLeft);
    Place(text, {0, 0}, {1, 1}, {m.pad + m.icon, Space(1), -m.pad / 2 - m.iconLarge - m.gap, -Space(1)});
    auto* mute = host->AddComponent<IOSMuteCanvas>();
    mute->notice = notice;
    mute->closeButton = IconButton(notice, "CloseButton", Icon::Close);
    Place(mute->closeButton.Get(), {1, 0.5f}, {1, 0.5f}, Centred({m.iconLarge, m.iconLarge}, {-m.pad / 2 - m.iconLarge / 2, 0}));
}

// A titled panel with a back button that moves the navigation one level back.
// `navigationBack` false: the panel's screen runs its back button itself.
Object* PhonePanel(Object* parent, const std::string& name, const std::string& title, Icon icon,
                   bool navigationBack = true) {
    Object* panel = Group(parent, name);
    const Sizes& m = Metrics();
    Button* back = MakeButton(panel, "BackButton", "Back", Icon::Back, Kind::Ghost);
    Place(back, {0, 1}, {0, 1}, {m.pad / 2, -m.pad / 2 - m.control, m.pad / 2 + m.buttonWidth * 0.75f, -m.pad / 2});
    if (navigationBack) back->GetObject()->AddComponent<mobileBackController>();
    const float top = m.pad / 2 + m.control + m.gap, h = FontSize(Style::Display) * 1.5f;
    Text* text = Label(panel, "Title", title, Style::Display, TextAnchor::MiddleLeft);
    Place(text, {0, 1}, {1, 1}, {m.pad + m.iconLarge + Space(2), -top - h, -m.pad, -top});
    Place(IconGlyph(panel, "Icon", icon, m.iconLarge, ColorType::primary), {0, 1}, {0, 1},
          {m.pad, -top - h, m.pad + m.iconLarge, -top});
    return panel;
}

void BuildPhoneMenu() {
    const Sizes& m = Metrics();
    Canvas* canvas = Ui::CreateCanvas("MainMenu");
    canvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({1080, 1920});
    Object* root = canvas->GetObject();
    AddResponsiveScaling(root);
    DimBehindPopUps(root);
    Panel(root, "Background", Surface::Screen)->GetComponent<Image>()->raycastTarget = false;
    auto* states = root->AddComponent<mobileStates>();

    const float barHeight = 176;
    // A status strip above the panels says when the app is offline.
    const float strip = FontSize(Style::Caption) * 1.6f;
    Text* offline = OfflineBadge(root);
    Place(offline, {0, 1}, {1, 1}, {m.pad, -strip, -m.pad, 0});
    root->AddComponent<OfflineModeIndicator>()->_text = offline;
    Object* panels = Group(root, "Panels", {0, 0}, {1, 1}, {0, barHeight, 0, -strip});
    // Home: the brand, the question, three large choices and the other screens below.
    Object* home = Group(panels, "Home");
    Object* brand = BuildBrandHeader(home, 96, Style::Title);
    Place(brand, {0, 1}, {1, 1}, {m.pad, -m.pad - 96, -m.pad, -m.pad});
    Text* question = Label(home, "Title", "What would you like to do?", Style::Display, TextAnchor::MiddleLeft);
    Place(question, {0, 1}, {1, 1}, {m.pad, -m.pad - 96 - Space(4) - 200, -m.pad, -m.pad - 96 - Space(4)});
    Object* scenic = Group(panels, "Scenic");
    Object* interactive = Group(panels, "Interactive");

    auto* flow = root->AddComponent<mobileUIWorkflow>();
    flow->states = states;
    flow->experienceSelector = home;
    flow->scenic = scenic;
    flow->interactive = interactive;
    flow->audioArea = PhonePanel(panels, "Audio", "Music", Icon::Music, false);
    const AudioArea music =
        BuildAudioArea(flow->audioArea.Get(), flow->audioArea->Find("BackButton")->GetComponent<Button>(), nullptr);
    flow->downloads = PhonePanel(panels, "Downloads", "Downloads", Icon::Download);
    BuildDownloadsScreen(flow->downloads.Get());
    flow->tutorial = PhonePanel(panels, "Tutorial", "Tutorial", Icon::School);
    flow->settings = PhonePanel(panels, "Settings", "Settings", Icon::Settings);
    const float titled = m.pad / 2 + m.control + m.gap + FontSize(Style::Display) * 1.5f;
    BuildSettingsScreen(flow->settings.Get(), titled, false);
    BuildTutorialScreen(flow->tutorial.Get(), titled, nullptr);
    const struct {
        const char* name;
        const char* title;
        const char* line;
        Icon icon;
    } choices[] = {{"ScenicButton", "Scenic Experiences", "360° places, music and a guide", Icon::Landscape},
                   {"InteractiveButton", "Interactive Experiences", "Breathe, speak and take part", Icon::TouchApp},
                   {"AudioButton", "Music", "Your playlist and a session timer", Icon::Music}};
    Button* tiles[3] = {};
    const float tile = 260, first = m.pad + 96 + Space(4) + 200 + m.gap;
    for (int i = 0; i < 3; ++i) {
        tiles[i] = ActionTile(home, choices[i].name, choices[i].title, choices[i].line, choices[i].icon);
        const float y = first + static_cast<float>(i) * (tile + m.gap);
        Place(tiles[i], {0, 1}, {1, 1}, {m.pad, -y - tile, -m.pad, -y});
    }
    flow->scenicButton = tiles[0];
    flow->interactiveButton = tiles[1];
    flow->audioButton = tiles[2];
    // The states without a control of their own are entered from here.
    const std::tuple<const char*, const char*, Icon, mbStates> more[] = {
        {"DownloadsButton", "Downloads", Icon::Download, mbStates::downloads},
        {"TutorialButton", "Tutorial", Icon::School, mbStates::tutorial},
        {"SettingsButton", "Settings", Icon::Settings, mbStates::settings}};
    for (size_t i = 0; i < std::size(more); ++i) {
        const auto& [name, caption, icon, state] = more[i];
        Button* b = NavButton(home, name, caption, icon);
        const float f = static_cast<float>(i);
        Place(b, {f / 3, 0}, {(f + 1) / 3, 0}, {m.pad / 2, m.pad, -m.pad / 2, m.pad + m.control * 1.3f});
        b->onClick.AddListener([state = state] {
            if (mobileStates::Instance) mobileStates::Instance->appState(state);
        });
        // A phone's downloads come from the cloud only (headsets also sync from a content
        // server on the local network, so their downloads tab stays).
        if (state == mbStates::downloads) b->GetObject()->AddComponent<OnlineOnlySelectable>();
    }

    BuildCatalogueScreen(scenic, false, false, nullptr);
    BuildCatalogueScreen(interactive, true, false, nullptr);

    Object* barObject = Panel(root, "BottomBar", Surface::Raised);
    barObject->GetComponent<Image>()->cornerRadius = 0;
    Place(barObject, {0, 0}, {1, 0}, {0, 0, 0, barHeight});
    auto* barLayout = Arrange(barObject, false, 0, true);
    barLayout->SetPadding({m.gap, m.gap, Space(1), Space(1)});
    auto* bar = barObject->AddComponent<BottomBar>();
    auto barButton = [&](const char* name, const char* caption, Icon icon, Handle<CanvasGroup>* group) {
        Button* b = NavButton(barObject, name, caption, icon);
        if (group) *group = b->GetObject()->AddComponent<CanvasGroup>();
        return b;
    };
    bar->addTrackButton = barButton("AddTrackButton", "Add", Icon::PlaylistAdd, &bar->addTrackGroup);
    bar->playlistButton = barButton("PlaylistButton", "Playlist", Icon::QueueMusic, &bar->playlistGroup);
    bar->nowPlayingButton = barButton("NowPlayingButton", "Playing", Icon::PlaylistPlay, &bar->nowPlayingGroup);
    bar->settingsButton = barButton("SettingsButton", "Account", Icon::Account, nullptr);

    // While music plays outside the music area, the mini player sits on the bottom bar and
    // the panels make room for it.
    const float miniHeight = 184;
    Object* miniRoot = Group(root, "MiniPlayer", {0, 0}, {1, 0}, {m.gap / 2, barHeight + Space(1), -m.gap / 2, barHeight + miniHeight - Space(1)});
    BottomPlayerController* mini = BuildMiniPlayer(miniRoot, music.player, true);
    mini->hiddenWith = flow->audioArea;
    mini->dock = Ui::RectOf(panels);
    mini->dockBottom = barHeight;
    mini->dockRaised = barHeight + miniHeight;
    // Over everything of the menu, the mini player too.
    BuildMuteNotice(root);
}

}  // namespace

void BuildMainScene() {
    BuildScope scope;
    RegisterCategoryItemTemplate();
    RegisterTagToggleTemplate();
    RegisterContentItemTemplates();
    RegisterDownloadableItemTemplate();
    RegisterCSSyncPopupTemplate();
    RegisterLayingDownPopupTemplate();
    RegisterPlaylistTrackTemplate();
    BuildBackController(nullptr);
    if (BrandManager::IsVR())
        BuildHeadsetMenu();
    else
        BuildPhoneMenu();
}

}  // namespace lv
