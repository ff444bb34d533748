/*
 * Builds the fire ceremony walk in code: a controller that stays while the scenes change, and
 * three scenes made by builder functions. FireCeremonyWalkTemplate hands the controller over as a
 * template, and RegisterWalkScenes ties the builders to the scene names that MainFirePit declares,
 * so it has to run before a scene is loaded by name. The builders take their pictures from the
 * item selected in InteractiveLoader at the moment they run: its videos 0, 1 and 2 go to the
 * forest, the fire pit and the finish. The forest and the finish share one stage builder and
 * differ in schedule and walk component.
 */
#include "layout/WalkScenesLayout.h"

#include "experiences/FinishWalk.h"
#include "experiences/FireCeremonyWalk.h"
#include "experiences/FirePitStage.h"
#include "experiences/ForestWalk.h"
#include "experiences/InteractiveLoader.h"
#include "experiences/MainFirePit.h"
#include "input/FollowCameraExtension.h"
#include "input/OculusStateController.h"
#include "layout/ExperienceTemplates.h"
#include "layout/FireLayout.h"
#include "layout/Widgets.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/media/MediaPlayerComponent.h"
#include "platform/media/SoundResources.h"
#include "platform/media/SoundSourceComponent.h"
#include "platform/render/SceneRenderers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "platform/xr/XrDevice.h"
#include "shell/BrandManager.h"
#include "store/ContentDownloader.h"

namespace lv {

namespace {
using namespace widgets;

// The selected item's video `index` as a stage's media (empty when the item has none).
std::string StageVideo(size_t index) {
    const FbDatabase::Interactive* item = InteractiveLoader::Selected();
    // With two videos, index 2 is past the end and gives an empty string, as does a missing item
    // or list. The fire pit tests for that before opening; a walk stage stores the empty path as
    // it is.
    if (!item || !item->Videos || index >= item->Videos->size()) return {};
    return ContentDownloader::LocalDataPathOrUrl((*item->Videos)[index]);
}

// A sphere around the viewer showing `player`'s picture (its centre straight ahead).
void Screen(Object* parent, MediaPlayerComponent* player, float radius) {
    Object* screen = Object::Create("Screen", parent);
    auto* sphere = screen->AddComponent<SphereRenderer>();
    sphere->radius = radius;
    // The material gets the texture here, before the callers open any media, so the picture
    // appears only if the player goes on drawing into this same texture.
    sphere->material.texture = player->Player().Texture();
}

void HidePointerOnHeadset(Object* root) {
    if (BrandManager::IsVR()) Object::Create("PointerState", root)->AddComponent<OculusStateController>();
}

using VO = Voiceover;
constexpr VO::TYPE kVoice = VO::TYPE::VOICEOVER;
constexpr VO::TYPE kSfx = VO::TYPE::SFX;

// A walk stage: its player on a sphere, its schedule, its video from the item.
template <class Walk> Walk* Stage(const char* name, size_t video, std::vector<Voiceover> schedule) {
    // Lives until the function returns, so it spans the creation of the objects as well as the
    // filling of the walk's fields below.
    BuildScope scope;
    Object* root = Object::Create(name);
    HidePointerOnHeadset(root);
    Object* stage = Object::Create("Stage", root);
    auto* player = stage->AddComponent<MediaPlayerComponent>();
    Screen(stage, player, 45);
    auto* walk = stage->AddComponent<Walk>();
    walk->player = player;
    walk->mediaLocation = MediaPathType::AbsolutePathOrUrl;
    walk->mediaPath = StageVideo(video);
    // The list is moved, so the loop below has to read walk->voiceovers; `schedule` can no longer
    // be relied on.
    walk->voiceovers = std::move(schedule);
    // The clips are decoded now, not when they are due.
    std::vector<std::string> clips;
    // The type picks the folder: an effect becomes "SFX/Twig Snap", a voice line "VO_new/Fire
    // Ceremony Part 2". "CUSTOM_FINISH" is a marker in the schedule and not a clip to load, so it
    // is left out.
    for (const Voiceover& vo : walk->voiceovers)
        if (vo.resourcesClip != "CUSTOM_FINISH") clips.push_back((vo.type == kSfx ? "SFX/" : "VO_new/") + vo.resourcesClip);
    SoundResources::Preload(clips);
    return walk;
}

void BuildForestWalkScene() {
    // The first voice-overs and the pause to look back come in the first seconds; the rest
    // follow along a few minutes of forest.
    Stage<ForestWalk>("ForestWalk", 0,
                      {{kVoice, 1, "Fire Ceremony Part 1"},
                       {kSfx, 2, "Forest Birds"},
                       {kVoice, 8, "Fire Ceremony Part 5_TakeAMomentToLookBack_new"},
                       {kVoice, 25, "Fire Ceremony Part 2"},
                       {kSfx, 42, "Twig Snap"},
                       {kVoice, 50, "Fire Ceremony Part 3"},
                       {kVoice, 85, "Fire Ceremony Part 4"},
                       {kVoice, 125, "Fire Ceremony Part 6"}});
}

// Uses the item's third video. The last entry, at 170, carries the "CUSTOM_FINISH" marker in the
// place of a clip name, so Stage preloads four voice lines and one effect for five of the six
// entries.
void BuildFinishScene() {
    Stage<FinishWalk>("Finish", 2,
                      {{kVoice, 1, "Fire Ceremony Part 17"},
                       {kVoice, 7, "Fire Ceremony Part 18"},
                       {kSfx, 20, "Forest Birds"},
                       {kVoice, 40, "Fire Ceremony Part 19"},
                       {kVoice, 150, "Fire Ceremony Part 20"},
                       {kVoice, 170, "CUSTOM_FINISH"}});
}

// The fire pit: a night clearing (the item's second video, looping) and a fire on the
// ground three metres ahead, its light on the earth and the stones.
void BuildFirePitScene() {
    BuildScope scope;
    Object* root = Object::Create("FirePit");
    HidePointerOnHeadset(root);
    Object* backdrop = Object::Create("Backdrop", root);
    auto* player = backdrop->AddComponent<MediaPlayerComponent>();
    // Looping and silence are set before the media is opened below, so it starts that way. What is
    // heard in this scene is the crackle from the pit.
    player->Player().SetLooping(true);
    player->Player().SetVolume(0);
    Screen(backdrop, player, 40);
    // Without a second video the player stays unopened, and the pit, its fire and its sound are
    // still built.
    if (const std::string video = StageVideo(1); !video.empty())
        player->Player().OpenMedia(MediaPathType::AbsolutePathOrUrl, video, true);
    Object* pit = Object::Create("Pit", root);
    pit->localPosition = {0, -1.2f, 3};
    BuildFire(pit);
    auto* crackle = pit->AddComponent<SoundSourceComponent>();
    // Loop and volume come before PlayClip, so the first moment of the sound already has them.
    crackle->Source().SetLoop(true);
    crackle->Source().SetVolume(0.5f);
    crackle->PlayClip(SoundResources::Load("SFX/Fire Crackle"));
    root->AddComponent<FirePitStage>();
}

// The controller's texts: the hint while the walk waits for a tap, the timer (development
// only) and the message when it cannot go on.
void BuildControllerTexts(Object* root, MainFirePit* controller) {
    const bool vr = BrandManager::IsVR();
    Canvas* canvas = Ui::CreateCanvas(vr ? "FireCeremonyVR" : "FireCeremonyMobile",
                                      vr ? RenderMode::WorldSpace : RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(45);  // under the pop-ups, which dim it
    Object* ui = canvas->GetObject();
    ui->SetParent(root);
    if (vr) {
        Ui::RectOf(ui)->SetSizeDelta({1200, 700});
        ui->localPosition = {0, -0.15f, 2};
        // Shrinks canvas units to world units: 1200 x 700 becomes 1.92 x 1.12, placed 2 ahead of
        // the origin.
        ui->localScale = {0.0016f, 0.0016f, 0.0016f};
        FollowCamera(ui, 2, 1);
    } else {
        canvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
        canvas->SetReferenceResolution({1080, 1920});
    }
    const Sizes& m = Metrics();

    Object* hint = Panel(ui, "TapHint", Surface::Dialog);
    // Anchored to the middle of the bottom edge. The box is 120 high around its centre, so it
    // spans 20 to 140 above that edge on a headset and 200 to 320 on a phone.
    Place(hint, {0.5f, 0}, {0.5f, 0}, Centred({760, 120}, {0, vr ? 80.f : 260.f}));
    Place(IconGlyph(hint, "Icon", Icon::TouchApp, m.icon, ColorType::primary), {0, 0}, {0, 1}, {m.pad, 0, m.pad + m.icon, 0});
    Text* hintText = Label(hint, "Text", "", Style::Body, TextAnchor::MiddleLeft);
    Place(hintText, {0, 0}, {1, 1}, {m.pad + m.icon + m.gap, 0, -m.pad, 0});
    controller->tapHint = hint;
    controller->tapHintText = hintText;

    Object* timer = Group(ui, "Timer", {0, 1}, {0, 1}, {m.pad, -m.pad - 60, m.pad + 420, -m.pad});
    Text* label = Label(timer, "Label", "", Style::Caption, TextAnchor::MiddleLeft, ColorType::light, true);
    Place(label, {0, 0}, {0.6f, 1});
    Text* time = Label(timer, "Time", "", Style::Body, TextAnchor::MiddleRight);
    Place(time, {0.6f, 0}, {1, 1});
    controller->debugText = label;
    controller->debugTimerText = time;
    // Hidden outside development, but built and wired either way, so the controller's two text
    // pointers are set in both cases.
    timer->SetActive(XrDevice::IsDevelopment());

    Object* fault = Panel(ui, "Fault", Surface::Dialog);
    Place(fault, {0.5f, 0.5f}, {0.5f, 0.5f}, Centred({980, 520}));
    Place(IconGlyph(fault, "Icon", Icon::Warning, m.iconLarge, ColorType::secondary), {0, 1}, {0, 1},
          {m.pad, -m.pad - m.iconLarge, m.pad + m.iconLarge, -m.pad});
    Place(Label(fault, "Title", "This experience cannot go on", Style::Title, TextAnchor::MiddleLeft), {0, 1}, {1, 1},
          {m.pad + m.iconLarge + m.gap, -m.pad - m.iconLarge, -m.pad, -m.pad});
    Text* faultText = Label(fault, "Description", "", Style::Body, TextAnchor::UpperLeft, ColorType::light, true);
    // The insets keep the text clear of its neighbours: below, the button with a pad under and
    // over it; above, the icon and title row with a pad on both sides.
    Place(faultText, {0, 0}, {1, 1}, {m.pad, m.pad * 2 + m.control, -m.pad, -m.pad * 2 - m.iconLarge});
    Button* back = MakeButton(fault, "BackButton", "Back to menu", Icon::Home);
    Place(back, {0.5f, 0}, {0.5f, 0}, Centred({m.buttonWidth * 1.4f, m.control}, {0, m.pad + m.control / 2}));
    // The click keeps a handle and looks the controller up when it fires, so a click after the
    // controller is gone does nothing instead of using a dangling pointer.
    back->onClick.AddListener([self = Handle<MainFirePit>(controller)] {
        if (auto* c = self.Get()) c->ReturnToMain();
    });
    controller->faultPanel = fault;
    controller->faultText = faultText;
}

// The controller: a root object that stays while the walk changes scenes.
void BuildController(Object& root) {
    root.SetName("FireCeremony");
    auto* controller = root.AddComponent<MainFirePit>();
    Object* black = Object::Create("BlackSphere", &root);
    auto* sphere = black->AddComponent<SphereRenderer>();
    // Much smaller than the stage spheres (45 and 40) and nearer than the fire, which is 3 ahead,
    // so it lies between the viewer and both.
    sphere->radius = 1.5f;
    sphere->sortingOrder = 100;  // over the stage, the fire and its smoke
    sphere->material.color = Color::Black();
    controller->blackSphere = sphere;
    controller->music = Object::Create("Music", &root)->AddComponent<MediaPlayerComponent>();
    // Voice lines and effects have a source each, so a clip started on one does not have to take
    // over the other.
    controller->voiceover = Object::Create("Voiceover", &root)->AddComponent<SoundSourceComponent>();
    controller->sfx = Object::Create("SFX", &root)->AddComponent<SoundSourceComponent>();
    controller->musicVolume = 0.35f;
    // Comes after the controller is added, because it stores the hint, timer and fault objects in
    // the controller's fields.
    BuildControllerTexts(&root, controller);
}

}  // namespace

InteractiveTemplate FireCeremonyWalkTemplate() {
    return {"walk", Template("FireCeremonyWalk", [](Object& root) {
                auto* walk = root.AddComponent<FireCeremonyWalk>();
                walk->Id = "walk";
                // The controller is passed as a template of its own and not built as a child of
                // this item, which fits its longer life across the scene changes.
                walk->_controllerPrefab = Template("FireCeremony", BuildController);
            })};
}

// Passes the builder functions themselves, uncalled: the selected item is read when a builder
// runs, not at registration.
void RegisterWalkScenes() {
    SceneManager::AddNamedScene(MainFirePit::SCENE_WALKING, BuildForestWalkScene);
    SceneManager::AddNamedScene(MainFirePit::SCENE_FIREPIT, BuildFirePitScene);
    SceneManager::AddNamedScene(MainFirePit::SCENE_FINISH, BuildFinishScene);
}

}  // namespace lv
