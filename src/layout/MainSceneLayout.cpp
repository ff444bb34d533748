#include "layout/MainSceneLayout.h"

#include <string>
#include <tuple>

#include "input/BackController.h"
#include "layout/CatalogueTemplates.h"
#include "layout/LoginMenuLayout.h"
#include "layout/PictureParts.h"
#include "layout/PlayerRig.h"
#include "menus/BottomBar.h"
#include "menus/CategoryPicker.h"
#include "menus/LeftPanel.h"
#include "menus/MainStart.h"
#include "menus/MainTabToggle.h"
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
#include "shell/UI_Image.h"
#include "store/RatioImage.h"

namespace lv {

using namespace UiConfiguration;
using namespace start_layout;

namespace {

// --- Parts ---

struct Scroller {
    ScrollRect* scroll;
    RectTransform* viewport;
    GridLayoutGroup* grid;
};

// A vertical scroll view over [min, max] of `parent` with a grid growing downwards in it.
Scroller GridScroller(Object* parent, const std::string& name, Vec2 min, Vec2 max, RectOffset padding, Vec2 spacing) {
    Object* root = Ui::Create(name, parent);
    Fill(root, min, max);
    auto* scroll = root->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = MovementType::Clamped;
    Object* viewport = Ui::Create("Viewport", root);
    Fill(viewport, {0, 0}, {1, 1});
    viewport->AddComponent<RectMask>();
    auto* catcher = viewport->AddComponent<Image>();  // takes drags between cards
    catcher->color.a = 0;
    Object* content = Ui::Create("Grid", viewport);
    auto* rt = Ui::RectOf(content);
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    auto* grid = content->AddComponent<GridLayoutGroup>();
    grid->SetPadding(padding);
    grid->SetSpacing(spacing);
    grid->SetConstraint(GridConstraint::FixedColumnCount);
    content->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
    scroll->viewport = Ui::RectOf(viewport);
    scroll->content = rt;
    return {scroll, Ui::RectOf(viewport), grid};
}

AspectRatioImage* Thumbnail(Object* parent, const std::string& name, Vec2 min, Vec2 max) {
    Object* frame = Backdrop(parent, name, ColorType::dark, 1, min, max);
    frame->GetComponent<Image>()->raycastTarget = false;
    frame->AddComponent<RectMask>();
    return picture_parts::AspectPicture(frame, "Picture", AspectMode::EnvelopeParent, {0, 0}, {1, 1});
}

// An empty panel that later work fills: its title only.
Object* TitledPanel(Object* parent, const std::string& name, const std::string& title) {
    Object* panel = Ui::Create(name, parent);
    Fill(panel, {0, 0}, {1, 1});
    Line(panel, "Title", title, ColorType::light, SizeType::extraLarge, {0.05f, 0.86f}, {0.95f, 0.98f}, true);
    return panel;
}

// --- The summary ---

struct Block {
    AspectRatioImage* thumbnail;
    Text* name;
    Text* description;
    Button* change;
};

Block SummaryBlock(Object* parent, const std::string& name, const std::string& heading, Vec2 min, Vec2 max,
                   bool vr) {
    Object* block = Backdrop(parent, name, ColorType::dark, 0.7f, min, max);
    Block b{};
    Line(block, "Heading", heading, ColorType::secondary, SizeType::Medium, {0.04f, 0.88f}, {0.96f, 0.99f}, true);
    if (vr) {
        b.thumbnail = Thumbnail(block, "Thumbnail", {0.06f, 0.42f}, {0.94f, 0.86f});
        b.name = Line(block, "Name", "", ColorType::light, SizeType::Large, {0.04f, 0.32f}, {0.96f, 0.42f}, true);
        b.description = Line(block, "Description", "", ColorType::light, SizeType::Small, {0.04f, 0.16f}, {0.96f, 0.32f});
        b.change = Action(block, "ChangeButton", "Change", {0.25f, 0.02f}, {0.75f, 0.14f});
    } else {
        b.thumbnail = Thumbnail(block, "Thumbnail", {0.03f, 0.08f}, {0.38f, 0.86f});
        b.name = Line(block, "Name", "", ColorType::light, SizeType::Large, {0.41f, 0.6f}, {0.97f, 0.86f}, true);
        b.description = Line(block, "Description", "", ColorType::light, SizeType::Small, {0.41f, 0.32f}, {0.97f, 0.6f});
        b.change = Action(block, "ChangeButton", "Change", {0.6f, 0.06f}, {0.97f, 0.3f});
    }
    return b;
}

SceneResult* BuildSummary(Object* parent, Vec2 min, Vec2 max, bool vr, bool interactive) {
    Object* root = Ui::Create("Summary", parent);
    Fill(root, min, max);
    auto* result = root->AddComponent<SceneResult>();
    auto place = [vr](int i) -> std::pair<Vec2, Vec2> {
        if (vr) return {{0.02f + 0.33f * static_cast<float>(i), 0.2f}, {0.31f + 0.33f * static_cast<float>(i), 0.98f}};
        return {{0.04f, 0.7f - 0.25f * static_cast<float>(i)}, {0.96f, 0.93f - 0.25f * static_cast<float>(i)}};
    };
    auto [v0, v1] = place(0);
    Block video = SummaryBlock(root, "Video", interactive ? "Experience" : "Video", v0, v1, vr);
    result->videoThumbnail = video.thumbnail;
    result->videoName = video.name;
    result->videoButton = video.change;
    // The length sits where the description would be.
    Object* length = video.description->GetObject();
    length->SetName("Length");
    result->videoLengthContainer = length;
    result->videoLength = video.description;
    auto [m0, m1] = place(1);
    Block music = SummaryBlock(root, "Music", "Music", m0, m1, vr);
    result->musicThumbnail = music.thumbnail;
    result->musicName = music.name;
    result->musicDescription = music.description;
    result->audioButton = music.change;
    auto [g0, g1] = place(2);
    Block guide = SummaryBlock(root, "Guide", "Guide", g0, g1, vr);
    result->guideBlock = guide.change->GetObject()->Parent();
    result->guideThumbnail = guide.thumbnail;
    result->guideName = guide.name;
    result->guideDescription = guide.description;
    result->guideButton = guide.change;
    result->playButton = vr ? Action(root, "PlayButton", "Play", {0.38f, 0.03f}, {0.62f, 0.15f})
                            : Action(root, "PlayButton", "Play", {0.2f, 0.04f}, {0.8f, 0.14f});
    return result;
}

// --- The tag panel and the category picker ---

TagContainer* BuildTagPanel(Object* parent, Vec2 min, Vec2 max, Button* showButton) {
    Object* root = Backdrop(parent, "Tags", ColorType::dark, 0.95f, min, max);
    auto* tags = root->AddComponent<TagContainer>();
    auto* group = root->AddComponent<CanvasGroup>();
    group->Set(0, false);
    tags->fadeGroup = group;
    tags->showButton = showButton;
    tags->hideButton = Action(root, "Done", "Done", {0.6f, 0.9f}, {0.96f, 0.98f});
    Object* all = Ui::Create("All", root);
    Fill(all, {0.04f, 0.78f}, {0.96f, 0.88f});
    tags->allToggle = BuildTagToggle(*all);
    Object* area = Ui::Create("Area", root);
    Fill(area, {0.04f, 0.02f}, {0.96f, 0.76f});
    tags->activeArea = Ui::RectOf(area);
    Object* gridObject = Ui::Create("Grid", area);
    Fill(gridObject, {0, 0}, {1, 1});
    auto* grid = gridObject->AddComponent<GridLayoutGroup>();
    grid->SetSpacing({16, 16});
    grid->SetCellSize({400, 110});
    tags->grid = grid;
    tags->toggleTemplate = Template::Find(kTagToggleTemplate);
    return tags;
}

CategoryPicker* BuildCategoryPicker(Object* parent, Vec2 min, Vec2 max) {
    Scroller s = GridScroller(parent, "Categories", min, max, {}, {0, 0});
    auto* picker = s.scroll->GetObject()->AddComponent<CategoryPicker>();
    picker->scroll = s.scroll;
    picker->grid = s.grid;
    picker->itemTemplate = Template::Find(kCategoryItemTemplate);
    return picker;
}

}  // namespace

SceneConstructor* BuildCatalogueScreen(Object* panel, bool interactive, bool vr, LeftPanel* side) {
    Fill(panel, {0, 0}, {1, 1});
    auto* screen = panel->AddComponent<SceneConstructor>();
    screen->interactive = interactive;
    screen->statusText = Line(panel, "Status", "", ColorType::light, SizeType::Large, {0.14f, 0.9f}, {0.82f, 1}, true);
    screen->backButton = Action(panel, "BackButton", "Back", {0.01f, 0.91f}, {0.13f, 0.99f});
    Object* tagButtons = Ui::Create("TagButtons", panel);
    Fill(tagButtons, {0.84f, 0.91f}, {0.99f, 0.99f});
    Button* tagButton = Action(tagButtons, "TagButton", "Filter", {0, 0}, {1, 1});
    screen->tagButtonContainer = tagButtons;
    screen->tagButton = tagButton;

    const Vec2 areaMin{0, 0}, areaMax{1, 0.89f};
    const RectOffset padding = vr ? RectOffset{20, 20, 20, 20} : RectOffset{40, 40, 20, 40};
    const Vec2 spacing = vr ? Vec2{20, 20} : Vec2{0, 20};
    Object* picker = Ui::Create("ItemPicker", panel);
    Fill(picker, areaMin, areaMax);
    Scroller items = GridScroller(picker, "List", {0, 0}, {1, 1}, padding, spacing);
    screen->itemPicker = picker;
    screen->scrollRect = items.scroll;
    screen->viewport = items.viewport;
    screen->grid = items.grid;
    screen->categoryPicker = BuildCategoryPicker(panel, areaMin, areaMax);
    screen->tagContainer = BuildTagPanel(panel, vr ? Vec2{0.5f, 0} : areaMin, areaMax, tagButton);
    screen->tagDoneButton = screen->tagContainer->hideButton;
    screen->sceneResult = BuildSummary(panel, areaMin, areaMax, vr, interactive);
    screen->leftPanel = side;
    screen->videoItem = Template::Find(kVideoItemTemplate);
    screen->audioItem = Template::Find(kAudioItemTemplate);
    screen->selectedItem = Template::Find(kSelectedItemTemplate);
    return screen;
}

namespace {

// --- Headset ---

LeftPanel* BuildSidePanel() {
    Canvas* canvas = Ui::CreateCanvas("SidePanel", RenderMode::WorldSpace);
    Object* root = canvas->GetObject();
    Ui::RectOf(root)->SetSizeDelta({420, 1000});
    // Left of the menu, turned towards the viewer.
    root->localPosition = {-1.85f, 0, 2.3f};
    root->localRotation = Quat::Euler(0, -40, 0);
    root->localScale = {0.0013f, 0.0013f, 0.0013f};
    Backdrop(root, "Background", ColorType::dark, 0.8f, {0, 0}, {1, 1})->GetComponent<Image>()->raycastTarget = false;
    Object* list = Ui::Create("Picks", root);
    Fill(list, {0.04f, 0.02f}, {0.96f, 0.98f});
    auto* layout = list->AddComponent<VerticalLayoutGroup>();
    layout->SetSpacing(16);
    layout->SetChildControlWidth(true);
    layout->SetChildControlHeight(true);
    layout->SetChildForceExpandWidth(true);
    layout->SetChildForceExpandHeight(false);
    auto* panel = list->AddComponent<LeftPanel>();
    auto* group = root->AddComponent<CanvasGroup>();
    panel->fadeGroup = group;
    Button* back = Action(list, "BackButton", "Back", {0, 0}, {1, 1});
    back->GetObject()->AddComponent<LayoutElement>()->preferredHeight = 100;
    back->onClick.AddListener([] {
        if (BackController::OnBack) BackController::OnBack();
    });
    panel->backButton = back;
    Object* tutorial = Backdrop(list, "Tutorial", ColorType::dark, 0.6f, {0, 0}, {1, 1});
    tutorial->AddComponent<LayoutElement>()->preferredHeight = 300;
    Line(tutorial, "Text", "New here?\nWatch the tutorial", ColorType::light, SizeType::Medium, {0, 0}, {1, 1});
    panel->defaultObject = tutorial;
    return panel;
}

Toggle* TabToggle(Object* bar, const std::string& name, const std::string& caption, float x0, float x1,
                  ToggleGroup* group, Object* panel) {
    Object* o = Backdrop(bar, name + "Tab", ColorType::primary, 1, {x0, 0}, {x1, 1});
    o->GetComponent<UI_Image>()->imageType = UiConfiguration::ImageType::selectable;
    auto* toggle = o->AddComponent<Toggle>();
    toggle->targetGraphic = o->GetComponent<Image>();
    Object* mark = Backdrop(o, "On", ColorType::secondary, 1, {0, 0}, {1, 0.08f});
    mark->GetComponent<Image>()->raycastTarget = false;
    toggle->graphic = mark->GetComponent<Image>();
    Line(o, "Text", caption, ColorType::dark, SizeType::Medium, {0, 0.08f}, {1, 1}, true);
    toggle->SetGroup(group);
    auto* tab = o->AddComponent<MainTabToggle>();
    tab->toggle = toggle;
    tab->panel = panel;
    return toggle;
}

void BuildHeadsetMenu() {
    LeftPanel* side = BuildSidePanel();

    Canvas* canvas = Ui::CreateCanvas("MainMenu", RenderMode::WorldSpace);
    Object* root = canvas->GetObject();
    Ui::RectOf(root)->SetSizeDelta({1600, 1000});
    root->localPosition = {0, 0, 2.5f};
    root->localScale = {0.002f, 0.002f, 0.002f};
    Backdrop(root, "Background", ColorType::dark, 0.75f, {0, 0}, {1, 1})->GetComponent<Image>()->raycastTarget = false;

    Object* panels = Ui::Create("Panels", root);
    Fill(panels, {0.01f, 0.01f}, {0.99f, 0.9f});
    Object* home = TitledPanel(panels, "Home", "Welcome");
    Object* scenic = Ui::Create("Scenic", panels);
    Fill(scenic, {0, 0}, {1, 1});
    Object* interactive = Ui::Create("Interactive", panels);
    Fill(interactive, {0, 0}, {1, 1});
    Object* audio = TitledPanel(panels, "Audio", "Music");
    Object* downloads = TitledPanel(panels, "Downloads", "Downloads");
    Object* settings = TitledPanel(panels, "Settings", "Settings");
    Object* tutorial = TitledPanel(panels, "Tutorial", "Tutorial");

    Object* bar = Ui::Create("Tabs", root);
    Fill(bar, {0.01f, 0.91f}, {0.99f, 0.99f});
    auto* group = bar->AddComponent<ToggleGroup>();
    const std::pair<const char*, Object*> tabs[] = {{"Home", home},         {"Scenic", scenic},     {"Interactive", interactive},
                                                    {"Audio", audio},       {"Downloads", downloads}, {"Settings", settings},
                                                    {"Tutorial", tutorial}};
    const float w = 1.f / static_cast<float>(std::size(tabs));
    Toggle* toggles[std::size(tabs)] = {};
    for (size_t i = 0; i < std::size(tabs); ++i) {
        const float x0 = w * static_cast<float>(i);
        toggles[i] = TabToggle(bar, tabs[i].first, tabs[i].first, x0 + 0.004f, x0 + w - 0.004f, group, tabs[i].second);
    }
    toggles[0]->SetIsOnWithoutNotify(true);
    // Only the open tab's panel starts (the others would fill their lists for nothing).
    for (size_t i = 1; i < std::size(tabs); ++i) tabs[i].second->SetActive(false);
    bar->AddComponent<TabController>()->tabGroup = group;

    auto* start = home->AddComponent<MainStart>();
    start->_leftPanel = side;
    start->_scenicButton = Action(home, "ScenicButton", "Scenic Experiences", {0.1f, 0.35f}, {0.45f, 0.65f});
    start->_interactiveButton =
        Action(home, "InteractiveButton", "Interactive Experiences", {0.55f, 0.35f}, {0.9f, 0.65f});
    start->_scenicToggle = toggles[1];
    start->_interactiveToggle = toggles[2];

    BuildCatalogueScreen(scenic, false, true, side);
    BuildCatalogueScreen(interactive, true, true, side);
}

// --- Phone ---

// A titled panel with a back button that moves the navigation one level back.
Object* PhonePanel(Object* parent, const std::string& name, const std::string& title) {
    Object* panel = TitledPanel(parent, name, title);
    Button* back = Action(panel, "BackButton", "Back", {0.01f, 0.91f}, {0.2f, 0.99f});
    back->GetObject()->AddComponent<mobileBackController>();
    return panel;
}

Button* BarButton(Object* bar, const std::string& name, const std::string& caption, float x0, float x1,
                  CanvasGroup** group) {
    Button* b = Action(bar, name, caption, {x0, 0.1f}, {x1, 0.9f});
    if (group) *group = b->GetObject()->AddComponent<CanvasGroup>();
    return b;
}

void BuildPhoneMenu() {
    Canvas* canvas = Ui::CreateCanvas("MainMenu");
    canvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({1080, 1920});
    Object* root = canvas->GetObject();
    Backdrop(root, "Background", ColorType::dark, 1, {0, 0}, {1, 1})->GetComponent<Image>()->raycastTarget = false;
    auto* states = root->AddComponent<mobileStates>();

    Object* panels = Ui::Create("Panels", root);
    Fill(panels, {0, 0.08f}, {1, 1});
    Object* home = TitledPanel(panels, "Home", "What would you like to do?");
    Object* scenic = Ui::Create("Scenic", panels);
    Fill(scenic, {0, 0}, {1, 1});
    Object* interactive = Ui::Create("Interactive", panels);
    Fill(interactive, {0, 0}, {1, 1});

    auto* flow = root->AddComponent<mobileUIWorkflow>();
    flow->states = states;
    flow->experienceSelector = home;
    flow->scenic = scenic;
    flow->interactive = interactive;
    flow->audioArea = PhonePanel(panels, "Audio", "Music");
    flow->downloads = PhonePanel(panels, "Downloads", "Downloads");
    flow->tutorial = PhonePanel(panels, "Tutorial", "Tutorial");
    flow->settings = PhonePanel(panels, "Settings", "Settings");
    flow->scenicButton = Action(home, "ScenicButton", "Scenic Experiences", {0.1f, 0.6f}, {0.9f, 0.75f});
    flow->interactiveButton = Action(home, "InteractiveButton", "Interactive Experiences", {0.1f, 0.42f}, {0.9f, 0.57f});
    flow->audioButton = Action(home, "AudioButton", "Music", {0.1f, 0.24f}, {0.9f, 0.39f});
    // The states without a control of their own are entered from here.
    const std::tuple<const char*, const char*, mbStates> more[] = {
        {"DownloadsButton", "Downloads", mbStates::downloads},
        {"TutorialButton", "Tutorial", mbStates::tutorial},
        {"SettingsButton", "Settings", mbStates::settings}};
    for (size_t i = 0; i < std::size(more); ++i) {
        const float x0 = 0.1f + 0.27f * static_cast<float>(i);
        const auto& [name, caption, state] = more[i];
        Action(home, name, caption, {x0, 0.08f}, {x0 + 0.25f, 0.18f})->onClick.AddListener([state = state] {
            if (mobileStates::Instance) mobileStates::Instance->appState(state);
        });
    }

    BuildCatalogueScreen(scenic, false, false, nullptr);
    BuildCatalogueScreen(interactive, true, false, nullptr);

    Object* barObject = Backdrop(root, "BottomBar", ColorType::dark, 1, {0, 0}, {1, 0.08f});
    auto* bar = barObject->AddComponent<BottomBar>();
    CanvasGroup* g = nullptr;
    bar->addTrackButton = BarButton(barObject, "AddTrackButton", "Add", 0.02f, 0.25f, &g);
    bar->addTrackGroup = g;
    bar->playlistButton = BarButton(barObject, "PlaylistButton", "Playlist", 0.27f, 0.5f, &g);
    bar->playlistGroup = g;
    bar->nowPlayingButton = BarButton(barObject, "NowPlayingButton", "Playing", 0.52f, 0.75f, &g);
    bar->nowPlayingGroup = g;
    bar->settingsButton = BarButton(barObject, "SettingsButton", "Account", 0.77f, 0.98f, nullptr);
}

}  // namespace

void BuildMainScene() {
    BuildScope scope;
    RegisterCategoryItemTemplate();
    RegisterTagToggleTemplate();
    RegisterContentItemTemplates();
    BuildBackController(nullptr);
    if (BrandManager::IsVR())
        BuildHeadsetMenu();
    else
        BuildPhoneMenu();
}

}  // namespace lv
