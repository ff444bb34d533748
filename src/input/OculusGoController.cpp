/*
 * Chooses between a hand-held pointer and head gaze each frame, switches the other one off and
 * updates the chosen one. The shared base update hands the ray and cursor to the input module and
 * tints the pointer; the two variants then add the laser line or the dwell click. The choice is
 * remembered even while the pointer is hidden, so that showing it again acts on the right one.
 */
#include "input/OculusGoController.h"

#include "input/OculusInputModule.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/xr/Input.h"
#include "platform/xr/LineRenderer.h"
#include "platform/xr/XrDevice.h"

namespace lv {

namespace {
void SetObjectActive(const Handle<Object>& h, bool value) {
    if (Object* o = h.Get()) o->SetActive(value);
}
}  // namespace

void Controller::SetActive(bool value) { SetObjectActive(Cursor, value); }

void Controller::Update(OculusGoController& state) {
    if (OculusInputModule* module = state.inputModule.Get()) module->SetRay(RayTransform.Get(), Cursor.Get());
    if (Graphic* mesh = PointerMesh.Get()) mesh->color = state.PointerColor();
}

void GoController::SetActive(bool value) {
    Controller::SetActive(value);
    SetObjectActive(LeftHandAnchor, value);
    SetObjectActive(RightHandAnchor, value);
}

void GoController::Update(OculusGoController& state) {
    // The hand is picked before the base update, which passes RayTransform on to the input module.
    RayTransform = XrDevice::GetActiveController() == XrController::LTrackedRemote ? LeftHandAnchor : RightHandAnchor;
    Controller::Update(state);
    LineRenderer* laser = LaserRenderer.Get();
    Object* ray = RayTransform.Get();
    if (!laser || !ray) return;
    Color c = state.PointerColor();
    laser->startColor = c;
    // The far end has zero alpha, so the laser fades out along its length.
    c.a = 0;
    laser->endColor = c;
    laser->start = ray->Position();
    laser->end = ray->Position() + ray->Forward() * laserLength;
    if (OculusInputModule* module = state.inputModule.Get())
        if (const PointerEventData* d = module->PointerData(); d && d->current.object) laser->end = d->current.worldPoint;
}

void GazeController::Update(OculusGoController& state) {
    Controller::Update(state);
    if (!OculusGoController::ForceAutoClickGaze) return;
    Image* clicker = Clicker.Get();
    // A deliberate click restarts the wait.
    if (Input::GetMouseButtonDown(0)) {
        if (clicker) clicker->SetFillAmount(0);
        _delay = AfterClickDelay;
    }
    // While the delay runs the method returns early, so neither the hovered element nor the fill
    // changes.
    if (_delay > 0) {
        _delay -= Time::DeltaTime();
        return;
    }
    if (!clicker) return;
    OculusInputModule* module = InputModule.Get();
    Object* hovered = module ? module->Hovered() : nullptr;
    // Moving to another element, or to none, empties the fill, so dwell time never carries over
    // between elements.
    if (!(_hovered == hovered)) {
        clicker->SetFillAmount(0);
        _hovered = hovered;
    }
    if (!hovered) return;
    // Each frame adds its share of the dwell: 0.03 s of 3 s adds 0.01, so about 100 such frames
    // fill it.
    clicker->SetFillAmount(clicker->FillAmount() + Time::DeltaTime() / SecondsAutoClick);
    if (clicker->FillAmount() >= 1) {
        PointerEventData e;
        // The module is not null here, since a hovered element can only have come from it.
        if (const PointerEventData* d = module->PointerData()) e = *d;
        EventSystem::Execute<IPointerClickHandler>(hovered, e, &IPointerClickHandler::OnPointerClick);
        clicker->SetFillAmount(0);
        // The hovered element is kept, so resting on it clicks again after the delay plus a full
        // dwell, about 6 s with the defaults.
        _delay = AfterClickDelay;
    }
}

void OculusGoController::Awake() {
    if (!Singleton(this, Instance)) return;
    XrDevice::EnsureInstalled();
}

void OculusGoController::OnDestroy() { SingletonDestroy(this, Instance); }

Color OculusGoController::PointerColor() const { return Input::GetMouseButton(0) ? clickColor : idleColor; }

Controller& OculusGoController::Choose() {
    const XrController active = XrDevice::GetActiveController();
    const bool handHeld = !ForceAutoClickGaze && active != XrController::None && active != XrController::Touchpad;
    if (handHeld) return goController;
    return gazeController;
}

void OculusGoController::Update() {
    Controller& chosen = Choose();
    _last = &chosen;
    if (!_isActive) return;
    // The other one goes off before the chosen one comes on, so a cursor object assigned to both
    // ends up visible.
    Controller& other = &chosen == &goController ? static_cast<Controller&>(gazeController) : goController;
    other.SetActive(false);
    chosen.SetActive(true);
    chosen.Update(*this);
}

void OculusGoController::SetControllerState(bool state) {
    if (state == _isActive) return;
    _isActive = state;
    // Before the first Update nothing has been chosen yet, so the choice is made here.
    if (!_last) _last = &Choose();
    _last->SetActive(state);
}

}  // namespace lv
