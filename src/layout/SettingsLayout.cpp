/*
 * Lays out the settings and tutorial screens and the lying-down pop-up, and stores the controls in
 * the fields of the components that run them. The settings screen is a column of blocks whose
 * heights are worked out from the shared metrics, and each block places its own content by anchors
 * and offsets. It ends early on a phone, while a headset goes on to the view mode, gaze and SOS
 * blocks and looks up the pop-up's template, which must be registered by then. The tutorial screen
 * pairs one media player and one picture with the component for its form factor.
 */
#include "layout/SettingsLayout.h"

#include "layout/Widgets.h"
#include "menus/LayingDownPopup.h"
#include "menus/MainConfig.h"
#include "menus/MobileTutorialVideo.h"
#include "menus/transform_scaleOnAppear.h"
#include "menus/ui_canvasGroup_opacityOnAppear.h"
#include "menus/TabController.h"
#include "menus/TutorialVideo.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/media/MediaPlayerComponent.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace lv {

using namespace widgets;

namespace {

void BuildLayingDownPopup(Object& root) {
    auto* popUp = root.AddComponent<LayingDownPopup>();
    const Sizes& m = Metrics();
    const Vec2 size = DialogSize(true);
    Object* panel = Dialog(root, size);
    const float pad = m.pad;
    Text* text = Label(panel, "Description",
                       "Lying down: rest your head and look straight up. Use the touchpad to turn the picture "
                       "until it sits where you like it.",
                       Style::Body);
    // Offsets run left, bottom, right, top, with the upper ones negative. The text ends half a pad
    // above the switch, whose top is at 1.5 pads plus two control heights, and starts below the
    // icon's strip.
    Place(text, {0, 0}, {1, 1}, {pad, 2 * pad + 2 * m.control, -pad, -pad - m.iconLarge - Space(1)});
    Place(IconGlyph(panel, "Icon", Icon::Hotel, m.iconLarge, ColorType::primary), {0, 1}, {1, 1},
          {0, -pad - m.iconLarge, 0, -pad});
    popUp->dontShowToggle = Switch(panel, "DontShow", "Don't show this again");
    // A strip one control high; the 1.5 pads and one control height beneath it are left for the
    // button row.
    Place(popUp->dontShowToggle.Get(), {0, 0}, {1, 0}, {pad, 1.5f * pad + m.control, -pad, 1.5f * pad + 2 * m.control});
    Object* buttons = DialogButtons(panel);
    popUp->doneButton = MakeButton(buttons, "DoneButton", "Done", Icon::Check);
}

// Each option comes in after the one above it, fading and growing a little.
void Appear(Object* option) {
    auto* scale = option->AddComponent<transform_scaleOnAppear>();
    scale->isAlist = true;
    scale->scalePercentage = 8;
    scale->curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    option->AddComponent<CanvasGroup>();
    option->AddComponent<ui_canvasGroup_opacityOnAppear>()->isAlist = true;
}

// A raised block, placed by the column it sits in.
Object* Block(Object* parent, const std::string& name, float height) {
    Object* block = Panel(parent, name, Surface::Raised);
    // The block is a backdrop, so it leaves the pointer to the controls on it.
    block->GetComponent<Image>()->raycastTarget = false;
    // A width of -1 states no preference, so the block asks for a height alone.
    Prefer(block, -1, height);
    Appear(block);
    return block;
}

}  // namespace

void RegisterLayingDownPopupTemplate() { Template::Register(kLayingDownPopupTemplate, BuildLayingDownPopup); }

// `top` is the height already taken at the panel's upper edge. A phone gets the account block and
// the quit button, and the mode, gaze and SOS fields stay as MainConfig initialises them; a
// headset gets those but no quit button. Code that uses the config must allow for both cases.
MainConfig* BuildSettingsScreen(Object* panel, float top, bool vr) {
    const Sizes& m = Metrics();
    auto* config = panel->AddComponent<MainConfig>();
    Object* area = Group(panel, "Options", {0, 0}, {1, 1}, {m.pad, m.pad, -m.pad, -top - m.gap});
    auto* column = Arrange(area, true, m.gap);
    column->SetChildAlignment(TextAnchor::UpperCenter);

    // Who is signed in, and the button that signs out (or in).
    const float inner = m.pad * 0.75f;
    // One line on a headset, two lines with a gap on a phone. With a pad of 40, a control height
    // of 100 and a gap of 20, inner is 30 and the heights are 160 and 280.
    Object* account = Block(area, "Account", vr ? m.control + 2 * inner : 2 * m.control + m.gap + 2 * inner);
    config->userText = Label(account, "User", "", Style::Body, TextAnchor::MiddleLeft);
    config->userText->ellipsis = true;
    // Anchored to the top left and one control high, the icon's box lines up with the user text in
    // both layouts: on a headset that height is the whole inner height of the block.
    Place(IconGlyph(account, "Icon", Icon::Account, m.icon, ColorType::primary), {0, 1}, {0, 1},
          {inner, -inner - m.control, inner + m.icon, -inner});
    config->userButton = MakeButton(account, "UserButton", "", Icon::Account, Kind::Outlined);
    // The button is made with an empty caption; its text object is kept so that the config can
    // fill it in.
    config->userButtonText = CaptionOf(config->userButton.Get());
    if (vr) {
        // The text stops one gap short of the button, which takes up buttonWidth at the right.
        Place(config->userText, {0, 0}, {1, 1}, {inner + m.icon + Space(2), inner, -inner - m.buttonWidth - m.gap, -inner});
        // The offset is that of the button's centre: half a button width further in than inner,
        // which puts its right edge exactly inner from the block's edge.
        Place(config->userButton.Get(), {1, 0.5f}, {1, 0.5f}, Centred({m.buttonWidth, m.control}, {-inner - m.buttonWidth / 2, 0}));
    } else {
        Place(config->userText, {0, 1}, {1, 1}, {inner + m.icon + Space(2), -inner - m.control, -inner, -inner});
        // The button takes the lower line across the full inner width; the block's height leaves
        // one gap between it and the text above.
        Place(config->userButton.Get(), {0, 0}, {1, 0}, {inner, inner, -inner, inner + m.control});
    }

    if (!vr) {
        config->exitButton = MakeButton(area, "ExitButton", "Quit", Icon::Power, Kind::Outlined);
        Prefer(config->exitButton->GetObject(), -1, m.control);
        Appear(config->exitButton->GetObject());
        return config;
    }

    // The view mode of the video scene: its heading, then one radio group of three pills, on
    // one row (the four blocks fit the panel at their own height).
    Object* view = Block(area, "ViewMode", m.control + 2 * inner);
    const float headingWidth = m.buttonWidth * 0.75f;
    Text* heading = Label(view, "Heading", "View mode", Style::Title, TextAnchor::MiddleLeft);
    Place(heading, {0, 0}, {0, 1}, {inner, inner, inner + headingWidth, -inner});
    // The heading ends at inner + headingWidth, so starting the pills one inner further on keeps
    // the two apart.
    Object* pills = Group(view, "Pills", {0, 0}, {1, 1}, {2 * inner + headingWidth, inner, -inner, -inner});
    auto* group = pills->AddComponent<ToggleGroup>();
    const struct {
        const char* name;
        const char* caption;
        Icon icon;
        // A pointer to member lets each table row name the config field its toggle goes into, so a
        // row cannot get out of step with its field.
        Handle<Toggle> MainConfig::*field;
    } modes[] = {{"FreeLook", "Free look", Icon::View360, &MainConfig::freeLookToggle},
                 {"LayingDown", "Lying down", Icon::Hotel, &MainConfig::layingDownToggle},
                 {"MovieTheater", "Movie theatre", Icon::Theaters, &MainConfig::movieTheaterToggle}};
    for (size_t i = 0; i < std::size(modes); ++i) {
        Toggle* t = Choice(pills, modes[i].name, modes[i].caption, modes[i].icon, group);
        const float f = static_cast<float>(i);
        // Each pill takes a third of the row and gives up half a gap on each side that faces a
        // neighbour. In a row 300 wide with a gap of 12, they span 0 to 94, 106 to 194 and 206 to
        // 300.
        Place(t, {f / 3, 0}, {(f + 1) / 3, 1}, {i == 0 ? 0 : m.gap / 2, 0, i == 2 ? 0 : -m.gap / 2, 0});
        config->*modes[i].field = Handle<Toggle>(t);
    }

    // Gaze auto-click, and under it (only while that is on) the SOS button's switch.
    Object* gaze = Block(area, "GazeAutoClick", m.control + 2 * inner);
    config->gazeToggle = Switch(gaze, "Switch", "Click by resting your gaze on a button");
    Place(config->gazeToggle.Get(), {0, 0}, {1, 1}, {inner, inner, -inner, -inner});
    Object* sos = Block(area, "SosMode", m.control + 2 * inner);
    // The config gets the whole block and not just the switch, so that hiding it takes the raised
    // background along.
    config->sosModeContainer = sos;
    config->sosModeToggle = Switch(sos, "Switch", "SOS button in videos (leaves at once)");
    Place(config->sosModeToggle.Get(), {0, 0}, {1, 1}, {inner, inner, -inner, -inner});
    // Looked up once, as the screen is built, so RegisterLayingDownPopupTemplate has to run before
    // this.
    config->layingDownPopup = Template::Find(kLayingDownPopupTemplate);
    return config;
}

// `tabs` also selects the variant: with a tab controller the screen is run by TutorialVideo, which
// is given that controller, and with null by MobileTutorialVideo. Both get the same player and
// picture.
void BuildTutorialScreen(Object* panel, float top, TabController* tabs) {
    const Sizes& m = Metrics();
    Object* frame = Panel(panel, "Screen", Surface::Field, true);
    Place(frame, {0, 0}, {1, 1}, {m.pad, m.pad, -m.pad, -top - m.gap});
    frame->GetComponent<Image>()->shadowSize = 0;
    Object* pictureObject = Group(frame, "Picture");
    auto* picture = pictureObject->AddComponent<Image>();
    // The video keeps its own proportions inside the frame instead of being stretched to fill it.
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    auto* player = panel->AddComponent<MediaPlayerComponent>();
    if (tabs) {
        auto* screen = panel->AddComponent<TutorialVideo>();
        screen->player = player;
        screen->display = picture;
        screen->tabController = tabs;
    } else {
        auto* screen = panel->AddComponent<MobileTutorialVideo>();
        screen->player = player;
        screen->display = picture;
    }
}

}  // namespace lv
