#include "layout/VideoSceneLayout.h"

#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/media/MediaPlayerComponent.h"
#include "platform/render/SceneRenderers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Ui.h"
#include "menus/MobilePanelReset.h"
#include "menus/mobileVideoPanelAppearControl.h"
#include "layout/Widgets.h"
#include "platform/ui/ToggleGroup.h"
#include "playback/AudioController.h"
#include "playback/AudioVisualPlayer.h"
#include "playback/VideoControl.h"
#include "playback/VideoController.h"
#include "playback/TheaterScreen.h"
#include "playback/VideoScene.h"
#include "playback/ViewScroll.h"
#include "menus/RotatedCanvas.h"
#include "menus/SosCanvas.h"
#include "shell/BrandManager.h"
#include "shell/Watermark.h"

namespace lv {

namespace {

using namespace widgets;

}  // namespace

// One control panel: the headset's floats in front of the viewer, the phone's is a sheet
// at the bottom of the screen. Main page: the picture and title, the transport (skip back,
// play or pause, skip ahead), then loop, settings and leave. Settings page: the volume
// sliders and, on the headset, the view modes.
VideoControl* BuildVideoControl(bool vr, bool chapters) {
    Canvas* canvas = Ui::CreateCanvas(vr ? "VideoControlVR" : "VideoControlMobile",
                                      vr ? RenderMode::WorldSpace : RenderMode::ScreenSpaceOverlay);
    Object* root = canvas->GetObject();
    if (vr) {
        Ui::RectOf(root)->SetSizeDelta({1000, 700});
        root->localPosition = {0, -0.3f, 2.2f};
        root->localScale = {0.0022f, 0.0022f, 0.0022f};
    } else {
        canvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
        canvas->SetReferenceResolution({1080, 1920});
    }
    auto* control = root->AddComponent<VideoControl>();
    control->_distance = 2.2f;
    control->_threshold = 1;
    const Sizes& m = Metrics();
    const float pad = m.pad, skip = vr ? 112.f : 150.f, play = vr ? 150.f : 200.f;

    Object* panel = Panel(root, "Panel");
    // The phone's sheet runs past the bottom edge, so only its top corners show rounded.
    if (vr) Place(panel);
    else Place(panel, {0, 0}, {1, 0.42f}, {0, -m.radiusLarge, 0, 0});
    control->_panel = Handle<CanvasGroup>(panel->AddComponent<CanvasGroup>());
    const float bottom = vr ? pad : pad + m.radiusLarge;

    Object* page = Group(panel, "Control", {0, 0}, {1, 1}, {pad, bottom, -pad, -pad});
    control->_control = Handle<Object>(page);
    // The picture (16:9, rounded) and the title beside it.
    const float picH = vr ? 190.f : 230.f, picW = picH * 16 / 9;
    Object* frame = Panel(page, "ThumbnailFrame", Surface::Field, true);
    frame->GetComponent<Image>()->raycastTarget = false;
    Place(frame, {0, 1}, {0, 1}, {0, -picH, picW, 0});
    Object* thumb = Group(frame, "Thumbnail");
    auto* thumbImage = thumb->AddComponent<Image>();
    thumbImage->preserveAspect = true;
    thumbImage->raycastTarget = false;
    control->_thumbnail = Handle<Image>(thumbImage);
    Text* now = Label(page, "NowPlaying", "NOW PLAYING", Style::Caption, TextAnchor::LowerLeft, ColorType::secondary);
    now->SetFontStyle(FontStyle::Bold);
    Place(now, {0, 1}, {1, 1}, {picW + m.gap, -FontSize(Style::Caption) * 1.6f - Space(1), 0, -Space(1)});
    Text* name = Label(page, "Name", "", Style::Title, TextAnchor::UpperLeft);
    name->ellipsis = true;
    Place(name, {0, 1}, {1, 1}, {picW + m.gap, -picH, 0, -FontSize(Style::Caption) * 1.6f - Space(2)});
    control->_nameText = Handle<Text>(name);

    // The transport, centred; play and pause share the middle.
    const float transportY = vr ? 260.f : 240.f;
    auto at = [&](Component* c, float x, float size) {
        Place(c, {0.5f, 0}, {0.5f, 0}, Centred({size, size}, {x, transportY}));
    };
    control->_rewindButton = IconButton(page, "Rewind", chapters ? Icon::SkipPrevious : Icon::Replay30);
    at(control->_rewindButton.Get(), -(play / 2 + m.gap + skip / 2), skip);
    control->_pauseButton = IconButton(page, "Pause", Icon::Pause, Kind::Filled);
    at(control->_pauseButton.Get(), 0, play);
    control->_playButton = IconButton(page, "Play", Icon::Play, Kind::Filled);
    at(control->_playButton.Get(), 0, play);
    control->_forwardButton = IconButton(page, "Forward", chapters ? Icon::SkipNext : Icon::Forward30);
    at(control->_forwardButton.Get(), play / 2 + m.gap + skip / 2, skip);

    // Loop, settings and leave along the bottom, in three equal parts.
    auto third = [&](Component* c, int i) {
        const float f = static_cast<float>(i);
        Place(c, {f / 3, 0}, {(f + 1) / 3, 0}, {i == 0 ? 0 : m.gap / 2, 0, i == 2 ? 0 : -m.gap / 2, m.control});
    };
    Toggle* loop = Choice(page, "Loop", "Loop", Icon::Repeat, nullptr);
    third(loop, 0);
    control->_loopToggle = Handle<Toggle>(loop);
    control->_configButton = MakeButton(page, "Config", "Settings", Icon::Tune, Kind::Outlined);
    third(control->_configButton.Get(), 1);
    control->_exitButton = MakeButton(page, "Exit", "Leave", Icon::Logout, Kind::Outlined);
    third(control->_exitButton.Get(), 2);

    Object* config = Group(panel, "Config", {0, 0}, {1, 1}, {pad, bottom, -pad, -pad});
    control->_config = Handle<Object>(config);
    Text* title = Label(config, "Title", "Settings", Style::Title, TextAnchor::MiddleLeft);
    Place(title, {0, 1}, {1, 1}, {m.icon + Space(2), -m.control, 0, 0});
    Place(IconGlyph(config, "Icon", Icon::Tune, m.icon, ColorType::primary), {0, 1}, {0, 1}, {0, -m.control, m.icon, 0});
    // A slider row: its volume icon and name at the left, the slider filling the rest.
    Object* sliders = Group(config, "Sliders", {0, 1}, {1, 1}, {0, -m.control * 3.4f, 0, -m.control - m.gap});
    control->_sliders = Handle<Object>(sliders);
    auto sliderRow = [&](const char* labelName, const char* caption, const char* sliderName, Icon icon, float y0, float y1,
                         Handle<Object>& labelOut, Handle<Slider>& sliderOut) {
        Text* label = Label(sliders, labelName, caption, Style::Body, TextAnchor::MiddleLeft);
        Place(label, {0, y0}, {0.3f, y1}, {m.icon + Space(2), 0, 0, 0});
        Place(IconGlyph(label->GetObject(), "Icon", icon, m.icon), {0, 0}, {0, 1}, {-m.icon - Space(2), 0, -Space(2), 0});
        labelOut = Handle<Object>(label->GetObject());
        Slider* slider = MakeSlider(sliders, sliderName);
        Place(slider, {0.3f, y0}, {1, y1});
        sliderOut = Handle<Slider>(slider);
    };
    sliderRow("AudioLabel", "Music", "AudioSlider", Icon::Music, 0.5f, 1, control->_audioLabel, control->_audioSlider);
    sliderRow("GuideLabel", "Guide", "GuideSlider", Icon::Voice, 0, 0.5f, control->_guideLabel, control->_guideSlider);
    // The view modes: one of three.
    auto* toggles = Row(config, "ViewToggles", m.gap, true);
    Place(toggles, {0, 0}, {1, 0}, {0, m.control + m.gap, 0, 2 * m.control + m.gap});
    control->_viewToggles = Handle<Object>(toggles->GetObject());
    auto* modes = toggles->GetObject()->AddComponent<ToggleGroup>();
    control->_freeLookToggle = Handle<Toggle>(Choice(toggles->GetObject(), "FreeLook", "Free look", Icon::View360, modes));
    control->_layingDownToggle = Handle<Toggle>(Choice(toggles->GetObject(), "LayingDown", "Lying down", Icon::Hotel, modes));
    control->_movieTheaterToggle = Handle<Toggle>(Choice(toggles->GetObject(), "MovieTheater", "Theatre", Icon::Theaters, modes));
    control->_backButton = MakeButton(config, "Back", "Back", Icon::Back, Kind::Ghost);
    Place(control->_backButton.Get(), {0, 0}, {0, 0}, {0, 0, m.buttonWidth, m.control});
    config->SetActive(false);
    return control;
}

namespace {
void KeepAwake(Object* o, mobileVideoPanelAppearControl* appear) {
    if (o->GetComponent<Selectable>()) o->AddComponent<MobilePanelReset>()->panelControl = appear;
    for (Object* child : o->Children()) KeepAwake(child, appear);
}
}  // namespace

void BuildPlaybackServices(Object* app) {
    BuildScope scope;
    Object* root = Object::Create("Playback", app);
    auto* player = root->AddComponent<AudioVisualPlayer>();
    player->_defaultVideo = "MainMenu.mp4";

    // Everything the view modes turn: the sphere, the flat screen and their covers.
    Object* screens = Object::Create("AudioVisualPlayer", root);
    // The controller keeps the sphere turned 180° about up when it resets it; the meshes
    // turn back by as much, so the centre of the picture (and not its seam) is ahead.
    Object* sphere = Object::Create("Sphere", screens);
    sphere->localRotation = Quat::Euler(0, 180, 0);
    Object* screen = Object::Create("Screen", sphere);
    screen->localRotation = Quat::Euler(0, 180, 0);
    screen->AddComponent<SphereRenderer>()->radius = 50;
    Object* mark = Object::Create("Watermark", sphere);
    mark->localRotation = Quat::Euler(0, 180, 0);
    auto* markSphere = mark->AddComponent<SphereRenderer>();
    markSphere->radius = 49;
    markSphere->material.color.a = 0;
    mark->AddComponent<Watermark>()->_renderer = Handle<SceneMesh>(markSphere);
    mark->SetActive(false);
    Object* plane = Object::Create("Plane", screens);
    plane->localPosition = {0, 0, 8};
    plane->AddComponent<PlaneRenderer>()->size = {8, 4.5f};
    plane->SetActive(false);
    Object* sphereFade = Object::Create("SphereFade", screens);
    auto* sphereShell = sphereFade->AddComponent<ShellRenderer>();
    sphereShell->radius = 2;
    Object* planeFade = Object::Create("PlaneFade", plane);
    planeFade->localPosition = {0, 0, -8};
    auto* planeShell = planeFade->AddComponent<ShellRenderer>();
    planeShell->radius = 1.5f;

    // The controller sits on the object of its screens, so the phone's pivot can take the plane.
    screens->AddComponent<MediaPlayerComponent>();
    auto* video = screens->AddComponent<VideoController>();
    video->_sphereTarget = Handle<Object>(sphere);
    video->_planeTarget = Handle<Object>(plane);
    video->_sphereWatermark = Handle<Object>(mark);
    video->_sphereFade = Handle<ShellRenderer>(sphereShell);
    video->_planeFade = Handle<ShellRenderer>(planeShell);

    Object* audioObject = Object::Create("Audio", root);
    audioObject->AddComponent<MediaPlayerComponent>();
    audioObject->AddComponent<AudioController>();

    // The movie theatre: a dark room inside the sphere and a 16:9 screen ahead showing the
    // part of the video in front of it.
    Object* window = Object::Create("MovieTheaterWindow", root);
    Object* room = Object::Create("Room", window);
    auto* walls = room->AddComponent<ShellRenderer>();
    walls->radius = 30;
    walls->from.color = walls->to.color = widgets::ThemeColor(widgets::ColorType::dark);  // the brand's darkest tone
    Object* theaterScreen = Object::Create("Screen", window);
    theaterScreen->localPosition = {0, 0, 10};
    auto* flat = theaterScreen->AddComponent<PlaneRenderer>();
    flat->size = {12.8f, 7.2f};
    auto* theater = window->AddComponent<TheaterScreen>();
    theater->_source = Handle<SphereRenderer>(screen->GetComponent<SphereRenderer>());
    theater->_screen = Handle<PlaneRenderer>(flat);
    window->SetActive(false);

    auto* view = root->AddComponent<ViewScroll>();
    view->_mode = ViewMode::FreeLook;
    view->_vrWindow = Handle<Object>(window);
    view->_audioVisualPlayer = Handle<Object>(screens);
}

// The headset's SOS button (shown only with gaze auto-click and SOS mode on): low ahead of the
// viewer, where a glance down finds it, and large enough to rest the gaze on.
void BuildSosButton() {
    using namespace widgets;
    Canvas* canvas = Ui::CreateCanvas("SosCanvas", RenderMode::WorldSpace);
    Object* root = canvas->GetObject();
    Ui::RectOf(root)->SetSizeDelta({360, 160});
    root->localPosition = {0, -0.9f, 2.2f};
    root->AddComponent<RotatedCanvas>()->rotation = {30, 0, 0};
    root->localScale = {0.002f, 0.002f, 0.002f};
    auto* sos = root->AddComponent<SosCanvas>();
    sos->sosButton = MakeButton(root, "SosButton", "SOS", Icon::Warning);
    Place(sos->sosButton.Get());
}

void BuildVideoScene() {
    BuildScope scope;
    Object* root = Object::Create("VideoScene");
    auto* scene = root->AddComponent<VideoScene>();
    scene->_videoControl = Handle<VideoControl>(BuildVideoControl(true));
    VideoControl* phone = BuildVideoControl(false);
    scene->_videoControlMobile = Handle<VideoControl>(phone);
    if (BrandManager::IsVR()) {
        BuildSosButton();
        return;
    }
    // Phones: a tap anywhere off the panel toggles it, and it hides itself after a while.
    Object* tapArea = Ui::Create("TapArea", phone->GetObject());
    tapArea->SetAsFirstSibling();
    widgets::Place(tapArea);
    tapArea->AddComponent<Image>()->color.a = 0;
    auto* appear = tapArea->AddComponent<mobileVideoPanelAppearControl>();
    appear->panelGroup = phone->_panel;
    appear->hidePanel = [panel = Handle<VideoControl>(phone)] {
        if (auto* p = panel.Get()) p->Hide();
    };
    appear->Tapped = [owner = Handle<VideoScene>(scene)] {
        if (auto* s = owner.Get()) s->OnEscape();
    };
    // Every control of the panel keeps it awake while a finger is on it.
    KeepAwake(phone->_panel->GetObject(), appear);
}

}  // namespace lv
