/*
 * Shifts the object along world x and y by the first touch's movement, leaving z alone.
 */
#include "input/MoveControl.h"

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/xr/PhoneInput.h"
#include "platform/xr/XrDevice.h"

namespace lv {

void MoveControl::Start() { XrDevice::EnsureInstalled(); }

void MoveControl::Update() {
    if (PhoneInput::TouchCount() == 0) return;
    const Touch t = PhoneInput::GetTouch(0);
    if (t.phase != TouchPhase::Moved) return;
    Object* o = GetObject();
    // A delta of 10 at speed 3 in a 0.02 s frame moves it 0.6 units.
    o->SetPosition(o->Position() + Vec3{t.deltaPosition.x, t.deltaPosition.y, 0} * (speed * Time::DeltaTime()));
}

}  // namespace lv
