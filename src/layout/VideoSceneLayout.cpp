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
#include "menus/mobileVideoPanelAppearControl.h"
#include "playback/AudioController.h"
#include "playback/AudioVisualPlayer.h"
#include "playback/VideoControl.h"
#include "playback/VideoController.h"
#include "playback/VideoScene.h"
#include "playback/ViewScroll.h"
#include "shell/BrandManager.h"
#include "shell/Watermark.h"

namespace lv {

namespace {

void Place(Object* o, Vec2 min, Vec2 max) {
    auto* rt = Ui::RectOf(o);
    rt->SetAnchors(min, max);
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
}

Text* Label(Object* parent, const std::string& name, const std::string& text, float size, Vec2 min, Vec2 max) {
    Object* o = Ui::Create(name, parent);
    Place(o, min, max);
    auto* t = o->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

Button* MakeButton(Object* parent, const std::string& name, const std::string& text, float size, Vec2 min, Vec2 max) {
    Object* o = Ui::Create(name, parent);
    Place(o, min, max);
    auto* image = o->AddComponent<Image>();
    image->color = Color{0.15f, 0.2f, 0.3f, 0.9f};
    auto* b = o->AddComponent<Button>();
    b->targetGraphic = image;
    Label(o, "Text", text, size, {0, 0}, {1, 1})->color = Color::White();
    return b;
}

Toggle* MakeToggle(Object* parent, const std::string& name, const std::string& text, float size, Vec2 min, Vec2 max) {
    Object* o = Ui::Create(name, parent);
    Place(o, min, max);
    auto* image = o->AddComponent<Image>();
    image->color = Color{0.15f, 0.2f, 0.3f, 0.9f};
    auto* t = o->AddComponent<Toggle>();
    t->targetGraphic = image;
    Object* check = Ui::Create("Checkmark", o);
    Place(check, {0.02f, 0.1f}, {0.12f, 0.9f});
    auto* mark = check->AddComponent<Image>();
    mark->color = Color{0.4f, 0.8f, 1, 1};
    mark->raycastTarget = false;
    t->graphic = mark;
    Label(o, "Text", text, size, {0.14f, 0}, {1, 1})->color = Color::White();
    return t;
}

Slider* MakeSlider(Object* parent, const std::string& name, Vec2 min, Vec2 max) {
    Object* o = Ui::Create(name, parent);
    Place(o, min, max);
    auto* back = o->AddComponent<Image>();
    back->color = Color{0.1f, 0.1f, 0.1f, 0.8f};
    auto* s = o->AddComponent<Slider>();
    s->targetGraphic = back;
    Object* area = Ui::Create("Fill Area", o);
    Place(area, {0, 0}, {1, 1});
    Object* fill = Ui::Create("Fill", area);
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->color = Color{0.4f, 0.8f, 1, 1};
    fillImage->raycastTarget = false;
    s->fillRect = Handle<RectTransform>(Ui::RectOf(fill));
    s->SetMinValue(0);
    s->SetMaxValue(1);
    return s;
}

// One control panel: `vr` lays it out for the world-space canvas of the headset.
VideoControl* BuildVideoControl(bool vr) {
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
    const float text = vr ? 36 : 48;

    Object* panel = Ui::Create("Panel", root);
    if (vr) Place(panel, {0, 0}, {1, 1});
    else Place(panel, {0, 0}, {1, 0.4f});
    panel->AddComponent<Image>()->color = Color{0, 0, 0, 0.75f};
    control->_panel = Handle<CanvasGroup>(panel->AddComponent<CanvasGroup>());

    Object* page = Ui::Create("Control", panel);
    Place(page, {0, 0}, {1, 1});
    control->_control = Handle<Object>(page);
    Object* thumb = Ui::Create("Thumbnail", page);
    Place(thumb, {0.05f, 0.55f}, {0.35f, 0.95f});
    auto* thumbImage = thumb->AddComponent<Image>();
    thumbImage->preserveAspect = true;
    thumbImage->raycastTarget = false;
    control->_thumbnail = Handle<Image>(thumbImage);
    control->_nameText = Handle<Text>(Label(page, "Name", "", text, {0.38f, 0.6f}, {0.95f, 0.9f}));
    control->_rewindButton = Handle<Button>(MakeButton(page, "Rewind", "-30s", text, {0.05f, 0.3f}, {0.25f, 0.5f}));
    control->_pauseButton = Handle<Button>(MakeButton(page, "Pause", "Pause", text, {0.4f, 0.3f}, {0.6f, 0.5f}));
    control->_playButton = Handle<Button>(MakeButton(page, "Play", "Play", text, {0.4f, 0.3f}, {0.6f, 0.5f}));
    control->_forwardButton = Handle<Button>(MakeButton(page, "Forward", "+30s", text, {0.75f, 0.3f}, {0.95f, 0.5f}));
    control->_loopToggle = Handle<Toggle>(MakeToggle(page, "Loop", "Loop", text, {0.05f, 0.05f}, {0.35f, 0.22f}));
    control->_configButton = Handle<Button>(MakeButton(page, "Config", "Settings", text, {0.4f, 0.05f}, {0.65f, 0.22f}));
    control->_exitButton = Handle<Button>(MakeButton(page, "Exit", "Leave", text, {0.7f, 0.05f}, {0.95f, 0.22f}));

    Object* config = Ui::Create("Config", panel);
    Place(config, {0, 0}, {1, 1});
    control->_config = Handle<Object>(config);
    Object* sliders = Ui::Create("Sliders", config);
    Place(sliders, {0.05f, 0.5f}, {0.95f, 0.95f});
    control->_sliders = Handle<Object>(sliders);
    control->_audioLabel = Handle<Object>(Label(sliders, "AudioLabel", "Music", text, {0, 0.55f}, {0.3f, 1})->GetObject());
    control->_audioSlider = Handle<Slider>(MakeSlider(sliders, "AudioSlider", {0.35f, 0.65f}, {1, 0.9f}));
    control->_guideLabel = Handle<Object>(Label(sliders, "GuideLabel", "Guide", text, {0, 0}, {0.3f, 0.45f})->GetObject());
    control->_guideSlider = Handle<Slider>(MakeSlider(sliders, "GuideSlider", {0.35f, 0.1f}, {1, 0.35f}));
    Object* toggles = Ui::Create("ViewToggles", config);
    Place(toggles, {0.05f, 0.22f}, {0.95f, 0.45f});
    control->_viewToggles = Handle<Object>(toggles);
    control->_freeLookToggle = Handle<Toggle>(MakeToggle(toggles, "FreeLook", "Free look", text, {0, 0}, {0.32f, 1}));
    control->_layingDownToggle =
        Handle<Toggle>(MakeToggle(toggles, "LayingDown", "Lying down", text, {0.34f, 0}, {0.66f, 1}));
    control->_movieTheaterToggle =
        Handle<Toggle>(MakeToggle(toggles, "MovieTheater", "Theatre", text, {0.68f, 0}, {1, 1}));
    control->_backButton = Handle<Button>(MakeButton(config, "Back", "Back", text, {0.35f, 0.03f}, {0.65f, 0.18f}));
    config->SetActive(false);
    return control;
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
    markSphere->material.color = Color::Clear();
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
    video->_opaque = Material{.color = Color::Black()};
    video->_transparent = Material{.color = Color::Clear()};

    Object* audioObject = Object::Create("Audio", root);
    audioObject->AddComponent<MediaPlayerComponent>();
    audioObject->AddComponent<AudioController>();

    Object* window = Object::Create("MovieTheaterWindow", root);
    window->localPosition = {0, 0, 9};
    auto* frame = window->AddComponent<PlaneRenderer>();
    frame->size = {10, 6};
    frame->material.color = Color{0.02f, 0.02f, 0.03f, 1};
    window->SetActive(false);

    auto* view = root->AddComponent<ViewScroll>();
    view->_mode = ViewMode::FreeLook;
    view->_vrWindow = Handle<Object>(window);
    view->_audioVisualPlayer = Handle<Object>(screens);
}

void BuildVideoScene() {
    BuildScope scope;
    Object* root = Object::Create("VideoScene");
    auto* scene = root->AddComponent<VideoScene>();
    scene->_videoControl = Handle<VideoControl>(BuildVideoControl(true));
    VideoControl* phone = BuildVideoControl(false);
    scene->_videoControlMobile = Handle<VideoControl>(phone);
    if (BrandManager::IsVR()) return;
    // Phones: a tap anywhere off the panel toggles it, and it hides itself after a while.
    Object* tapArea = Ui::Create("TapArea", phone->GetObject());
    tapArea->SetAsFirstSibling();
    Place(tapArea, {0, 0}, {1, 1});
    tapArea->AddComponent<Image>()->color = Color::Clear();
    auto* appear = tapArea->AddComponent<mobileVideoPanelAppearControl>();
    appear->panelGroup = phone->_panel;
    appear->hidePanel = [panel = Handle<VideoControl>(phone)] {
        if (auto* p = panel.Get()) p->Hide();
    };
    appear->Tapped = [owner = Handle<VideoScene>(scene)] {
        if (auto* s = owner.Get()) s->OnEscape();
    };
}

}  // namespace lv
