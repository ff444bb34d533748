/*
 * Moves the orb by routines: Show glides it between two markers, Throw sends it over two curves
 * and ends in Explote, which hides it and shows the burst for a while. Show and Throw share _move
 * and stop the motion before, so the two never pull at the orb together. The burst has its own
 * routine, _burst, and so outlasts the throw.
 */
#include "experiences/SmallOrb.h"

#include "input/FollowCameraExtension.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "shell/Common.h"

namespace lv {

void SmallOrb::Awake() {
    if (Object* orb = _orb.Get()) LookAtCamera(orb);
}

Vec3 SmallOrb::Point(const std::vector<Handle<Object>>& points, size_t i) const {
    // A missing marker falls back to the orb's present place, and without an orb to the origin.
    // With no show positions, both ends are the same point and the orb stays where it is.
    if (i < points.size())
        if (Object* p = points[i].Get()) return p->Position();
    return _orb ? _orb->Position() : Vec3{};
}

void SmallOrb::StopMoving() {
    StopRoutine(_move);
    _throwing = false;
}

void SmallOrb::Show() {
    StopMoving();
    if (Object* orb = _orb.Get()) orb->SetActive(true);
    _move = StartRoutine(Showing());
}

Routine SmallOrb::Showing() {
    const Vec3 from = Point(_showPositions, 0), to = Point(_showPositions, 1);
    co_await Common::Lerp(ShowSeconds, [this, from, to](float t) {
        if (Object* orb = _orb.Get()) orb->SetPosition(Vec3::Lerp(from, to, t));
    });
}

void SmallOrb::Throw() {
    StopMoving();
    if (Object* trail = _particles.Get()) trail->SetActive(true);
    _throwing = true;
    _move = StartRoutine(Throwing());
}

Routine SmallOrb::Throwing() {
    auto place = [this](Vec3 p) {
        if (Object* orb = _orb.Get()) orb->SetPosition(p);
    };
    // Bezier takes start, end, control, while the list holds the control between the ends: hence
    // 0, 2, 1 and then 2, 4, 3. Both legs meet at point 2 and last 6 + 10 = 16 seconds.
    co_await Common::Bezier(Point(_throwPositions, 0), Point(_throwPositions, 2), Point(_throwPositions, 1), FirstLegSeconds, place);
    co_await Common::Bezier(Point(_throwPositions, 2), Point(_throwPositions, 4), Point(_throwPositions, 3), SecondLegSeconds, place);
    _throwing = false;
    Explote();
}

void SmallOrb::Explote() {
    _throwing = false;
    // Called before the orb is hidden and its text cleared, so the listener still finds both in
    // place.
    if (OnExploted) OnExploted();
    if (Object* orb = _orb.Get()) orb->SetActive(false);
    if (Object* trail = _particles.Get()) trail->SetActive(false);
    SetSpeechText("");
    if (Object* burst = _explosion.Get()) {
        // The timer of an earlier burst must go, or it would hide the new one before its 3 seconds
        // are over.
        StopRoutine(_burst);
        burst->SetActive(true);
        _burst = StartRoutine(Exploding());
    }
}

Routine SmallOrb::Exploding() {
    co_await Seconds(ExplosionSeconds);
    if (Object* burst = _explosion.Get()) burst->SetActive(false);
}

void SmallOrb::SetColor(Color color) {
    for (const auto& ps : _particleSystems)
        if (ParticleSystem* p = ps.Get()) p->startColor = color;
}

void SmallOrb::SetSpeechText(const std::string& text) {
    if (Text* t = _speechText.Get()) t->SetText(text);
}

}  // namespace lv
