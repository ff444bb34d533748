/*
 * Sets up the scene in which the experiences run: a root object with the loader, two control
 * panels and a fault message. BuildInteractiveScene creates the loader first, because the panels,
 * the fault message and the callbacks are then attached to it. Both panels are built on either
 * form factor, and the function returns early on a headset. Phones go on to get an invisible tap
 * area behind their panel, whose callbacks lead back to the loader and the panel.
 */
#include "layout/InteractiveSceneLayout.h"

#include "experiences/InteractiveLoader.h"
#include "experiences/InteractiveSoundObject.h"
#include "input/FollowCameraExtension.h"
#include "input/OculusStateController.h"
#include "layout/ExperienceTemplates.h"
#include "layout/VideoSceneLayout.h"
#include "layout/WalkScenesLayout.h"
#include "layout/Widgets.h"
#include "menus/mobileVideoPanelAppearControl.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "playback/AudioVisualPlayer.h"
#include "playback/VideoControl.h"
#include "shell/BrandManager.h"

namespace lv {

namespace {
using namespace widgets;

// The message when an experience cannot go on: what is wrong, and the way back.
void BuildFaultPanel(InteractiveLoader* loader) {
    const bool vr = BrandManager::IsVR();
    Canvas* canvas = Ui::CreateCanvas(vr ? "InteractiveMessageVR" : "InteractiveMessageMobile",
                                      vr ? RenderMode::WorldSpace : RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(50);
    Object* root = canvas->GetObject();
    Vec2 size{1000, 520};
    // At this scale the 1100-unit canvas is 2.2 wide, and it is placed and kept 2.2 in front of
    // the viewer.
    if (vr) {
        Ui::RectOf(root)->SetSizeDelta({1100, 620});
        root->localPosition = {0, 0, 2.2f};
        root->localScale = {0.002f, 0.002f, 0.002f};
        FollowCamera(root, 2.2f, 1);
    } else {
        // The layout is drawn for a 1080-wide portrait screen, so the 960-wide panel leaves 60
        // units free on both sides.
        canvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
        canvas->SetReferenceResolution({1080, 1920});
        size = {960, 640};
    }
    Object* panel = Panel(root, "Panel", Surface::Dialog);
    Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, Centred(size));
    const Sizes& m = Metrics();
    // Both anchors are the top left corner, and the edges run left, bottom, right, top. Distances
    // down from the top are therefore negative.
    Place(IconGlyph(panel, "Icon", Icon::Warning, m.iconLarge, ColorType::secondary), {0, 1}, {0, 1},
          {m.pad, -m.pad - m.iconLarge, m.pad + m.iconLarge, -m.pad});
    Text* title = Label(panel, "Title", "This experience cannot go on", Style::Title, TextAnchor::MiddleLeft);
    Place(title, {0, 1}, {1, 1}, {m.pad + m.iconLarge + m.gap, -m.pad - m.iconLarge, -m.pad, -m.pad});
    Text* text = Label(panel, "Description", "", Style::Body, TextAnchor::UpperLeft, ColorType::light, true);
    // Stretched over the panel with room kept clear: the button's height and two pads below, the
    // icon's height and two pads above.
    Place(text, {0, 0}, {1, 1}, {m.pad, m.pad * 2 + m.control, -m.pad, -m.pad * 2 - m.iconLarge});
    Button* back = MakeButton(panel, "BackButton", "Back to menu", Icon::Home);
    Place(back, {0.5f, 0}, {0.5f, 0}, Centred({m.buttonWidth * 1.4f, m.control}, {0, m.pad + m.control / 2}));
    back->GetObject()->AddComponent<InteractiveSoundObject>();
    // The player is looked up at the moment of the press, not captured now, since it may not exist
    // then; in that case the press does nothing.
    back->onClick.AddListener([] {
        if (AudioVisualPlayer::Instance) AudioVisualPlayer::Instance->BackToMainScene();
    });
    // The loader gets the panel's root and its empty description text, which has to be filled
    // before the panel is shown.
    loader->_faultPanel = root;
    loader->_faultText = text;
    root->SetActive(false);
}

// The panel's buttons tell the interface sounds when the pointer comes over them.
void AddHighlightSounds(VideoControl* panel) {
    // A button the panel was built without is null here and is skipped.
    for (Button* b : {panel->_pauseButton.Get(), panel->_playButton.Get(), panel->_rewindButton.Get(),
                      panel->_forwardButton.Get(), panel->_exitButton.Get(), panel->_configButton.Get()})
        if (b) b->GetObject()->AddComponent<InteractiveSoundObject>();
}
}  // namespace

std::vector<InteractiveTemplate> ExperienceTemplates() {
    return {HotAirBallonTemplate(), BreathExerciseTemplate(), FireCeremonyWalkTemplate(), FirePitTemplate(), SpaceTemplate(), InnerStrengthTemplate()};
}

void BuildInteractiveScene() {
    BuildScope scope;
    Object* root = Object::Create("InteractiveScene");
    if (BrandManager::IsVR()) Object::Create("PointerState", root)->AddComponent<OculusStateController>();
    auto* loader = root->AddComponent<InteractiveLoader>();
    loader->_interactivePrefabs = ExperienceTemplates();
    loader->_selectedForDebug = 0;

    // The first argument picks the form factor: true for the headset's panel, false for the
    // phone's.
    VideoControl* vrPanel = BuildVideoControl(true, true);
    VideoControl* phonePanel = BuildVideoControl(false, true);
    loader->_videoControl = vrPanel;
    loader->_videoControlMobile = phonePanel;
    AddHighlightSounds(vrPanel);
    AddHighlightSounds(phonePanel);
    BuildFaultPanel(loader);
    if (BrandManager::IsVR()) return;
    // Phones: a tap anywhere off the panel is the back action, and the panel hides itself
    // after a while.
    Object* tapArea = Ui::Create("TapArea", phonePanel->GetObject());
    // As the first sibling it lies behind the panel's other children, so their buttons get a tap
    // before this area does.
    tapArea->SetAsFirstSibling();
    Place(tapArea);
    // Fully transparent, but the image is still needed: it gives the taps something to hit.
    tapArea->AddComponent<Image>()->color.a = 0;
    auto* appear = tapArea->AddComponent<mobileVideoPanelAppearControl>();
    appear->panelGroup = phonePanel->_panel;
    // The callback holds a handle instead of a raw pointer, so if the panel has been destroyed it
    // finds null and does nothing.
    appear->hidePanel = [panel = Handle<VideoControl>(phonePanel)] {
        if (auto* p = panel.Get()) p->Hide();
    };
    // The loader is held the same way, for the same reason.
    appear->Tapped = [owner = Handle<InteractiveLoader>(loader)] {
        if (auto* l = owner.Get()) l->OnEscape();
    };
}

}  // namespace lv
