/*
 * Assembles the input object, the player with its three camera rigs, and the back controller, and
 * wires their components together by pointer. Each rig is created inactive under the player and
 * appended to the player controller's configurations as a root, a camera and a flag that is true
 * for the headset. The headset rig also gets tracking anchors, a recentring component and a
 * pointer object, whose controller shares one input module and those anchors between a hand cursor
 * with a laser and a gaze cursor.
 */
#include "layout/PlayerRig.h"

#include "input/BackController.h"
#include "input/GyroHead.h"
#include "input/HeadEmulator.h"
#include "input/InputController.h"
#include "input/OculusGoController.h"
#include "input/OculusInputModule.h"
#include "input/OculusXRecenter.h"
#include "input/PlayerController.h"
#include "layout/PopUpTemplates.h"
#include "layout/Widgets.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Ui.h"
#include "platform/xr/LineRenderer.h"
#include "platform/xr/StandaloneInputModule.h"
#include "platform/xr/XrCameraRig.h"

namespace lv {

namespace {
// Cursors draw over every panel.
constexpr int kCursorSorting = 200;
// The cursor at rest in the theme's light colour; while clicking, in its accent.
Color Idle() { return widgets::ThemeColor(widgets::ColorType::light, 0.9f); }
Color Click() { return widgets::ThemeColor(widgets::ColorType::primary); }

Camera* AddCamera(Object* o) {
    auto* cam = o->AddComponent<Camera>();
    cam->fieldOfView = 60;
    return cam;
}

// A small world-space dot that never catches the pointer itself.
Image* Cursor(const char* name, Object* parent, float size) {
    Object* o = Object::Create(name, parent);
    auto* canvas = o->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::WorldSpace);
    canvas->SetSortingOrder(kCursorSorting);
    Ui::RectOf(o)->SetSizeDelta({size, size});
    // Sizes inside the canvas are in thousandths of the parent's units: a cursor of size 24 is a
    // dot 0.024 across.
    o->localScale = {0.001f, 0.001f, 0.001f};
    Object* dot = Ui::Create("Dot", o);
    dot->GetComponent<RectTransform>()->Stretch();
    auto* img = dot->AddComponent<Image>();
    img->color = Idle();
    img->cornerRadius = size;  // a round dot
    img->shadowSize = size / 3;
    img->raycastTarget = false;
    return img;
}

// A rig of one camera with the standard pointer module: the editor's (mouse, the head turned
// by the head emulator) or the phone's (a finger, the head turned by the gyroscope).
Object* ScreenRig(const char* name, Object* parent, PlayerController* pc, bool phone) {
    Object* rig = Object::Create(name, parent);
    // The rig starts off, so that the three rigs do not run side by side before the player
    // controller has picked one.
    rig->SetActive(false);
    Object* cam = Object::Create("Camera", rig);
    if (phone) cam->AddComponent<GyroHead>();
    else cam->AddComponent<HeadEmulator>();
    // The position in this list matters as well as the content, so a new rig must not be pushed
    // between the existing ones.
    pc->configurations.push_back({rig, AddCamera(cam), false});
    rig->AddComponent<StandaloneInputModule>()->touchMode = phone;
    return rig;
}

Object* HeadsetRig(Object* parent, PlayerController* pc) {
    Object* rig = Object::Create("HeadsetRig", parent);
    rig->SetActive(false);
    Object* space = Object::Create("TrackingSpace", rig);
    Object* eye = Object::Create("CenterEyeAnchor", space);
    Object* left = Object::Create("LeftHandAnchor", space);
    Object* right = Object::Create("RightHandAnchor", space);
    auto* tracking = rig->AddComponent<XrCameraRig>();
    tracking->centerEyeAnchor = eye;
    tracking->leftHandAnchor = left;
    tracking->rightHandAnchor = right;
    auto* recenter = rig->AddComponent<OculusXRecenter>();
    recenter->cameraRig = rig;
    recenter->camera = eye;
    // The camera sits on the tracked centre eye itself, the same object that recentring and the
    // gaze ray use.
    pc->configurations.push_back({rig, AddCamera(eye), true});

    Object* pointer = Object::Create("Pointer", rig);
    auto* module = pointer->AddComponent<OculusInputModule>();
    auto* go = pointer->AddComponent<OculusGoController>();
    go->inputModule = module;
    // Both colours are read from the theme once, while the rig is built.
    go->idleColor = Idle();
    go->clickColor = Click();

    Image* handDot = Cursor("HandCursor", pointer, 24);
    // Cursor returns the dot's image, so the canvas object that holds it is one step up.
    go->goController.Cursor = handDot->GetObject()->Parent();
    go->goController.PointerMesh = handDot;
    go->goController.LeftHandAnchor = left;
    go->goController.RightHandAnchor = right;
    go->goController.LaserRenderer = Object::Create("Laser", pointer)->AddComponent<LineRenderer>();

    Image* gazeDot = Cursor("GazeCursor", pointer, 16);
    Object* gazeCursor = gazeDot->GetObject()->Parent();
    go->gazeController.Cursor = gazeCursor;
    go->gazeController.PointerMesh = gazeDot;
    // The ray starts from the object that carries the camera, so gaze and view share one origin
    // and direction.
    go->gazeController.RayTransform = eye;
    go->gazeController.InputModule = module;
    // The ring hangs on the cursor's canvas, beside the dot, and takes that canvas's scale: 48
    // units make it three times as wide as the gaze dot's 16.
    Object* ring = Ui::Create("Clicker", gazeCursor);
    Ui::RectOf(ring)->SetSizeDelta({48, 48});
    auto* clicker = ring->AddComponent<Image>();
    clicker->type = ImageType::Filled;
    clicker->fillMethod = FillMethod::Radial360;
    clicker->color = Click();
    clicker->raycastTarget = false;
    // An empty radial fill draws nothing, so the ring is invisible until its fill amount grows.
    clicker->SetFillAmount(0);
    go->gazeController.Clicker = clicker;
    return rig;
}

}  // namespace

Object* BuildPlayerRig(Object* app) {
    Object::Create("Input", app)->AddComponent<InputController>();

    Object* player = Object::Create("Player", app);
    auto* pc = player->AddComponent<PlayerController>();
    // In the order the controller expects: editor, headset, phone.
    ScreenRig("EditorRig", player, pc, false);
    HeadsetRig(player, pc);
    ScreenRig("PhoneRig", player, pc, true);
    return player;
}

Object* BuildBackController(Object* parent) {
    Object* o = Object::Create("BackController", parent);
    // The template is looked up once, here, and the result stored, which is why registration has
    // to come first.
    o->AddComponent<BackController>()->mainPopUp = Template::Find(kMainPopUp);
    return o;
}

}  // namespace lv
