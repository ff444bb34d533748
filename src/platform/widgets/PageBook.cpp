/*
 * Animates a book's cover and one loose leaf with routines that advance once per frame. Opening
 * takes the state from Closed through Opening to Open. Page requests only raise counters, and a
 * single turning routine works them off one by one with the same leaf.
 */
#include "platform/widgets/PageBook.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace lv {

namespace {
// Smooth start and stop, as a page is lifted and laid down.
float Ease(float t) { return t * t * (3 - 2 * t); }
}  // namespace

void PageBook::Awake() {
    SetAngle(_cover, 0);
    if (Object* leaf = _turningLeaf.pivot.Get()) leaf->SetActive(false);
}

void PageBook::OnDisable() {
    if (_state == State::Opening) {
        SetAngle(_cover, 180);
        _state = State::Open;
    }
    // _page already counted these turns when they were asked for, so it stays as it is.
    _turns = 0;
    SetAngle(_turningLeaf, 0);
    if (Object* leaf = _turningLeaf.pivot.Get()) leaf->SetActive(false);
}

void PageBook::SetAngle(const Leaf& leaf, float degrees) {
    Object* pivot = leaf.pivot.Get();
    if (!pivot) return;
    // Turning toward the viewer (who looks along +z) and over to the left.
    pivot->localRotation = Quat::Euler(0, degrees, 0);
    const bool turnedOver = degrees > 90;
    if (Object* f = leaf.front.Get()) f->SetActive(!turnedOver);
    if (Object* b = leaf.back.Get()) b->SetActive(turnedOver);
}

void PageBook::Open() {
    if (_state != State::Closed) return;
    _state = State::Opening;
    StartRoutine(Opening());
}

Routine PageBook::Opening() {
    for (float t = 0; t < OpenSeconds; t += Time::DeltaTime()) {
        // A quarter of the way through, Ease(0.25) is 0.156, so the cover stands at about 28
        // degrees.
        SetAngle(_cover, 180 * Ease(t / OpenSeconds));
        co_await NextFrame();
    }
    // The loop ends without drawing t = OpenSeconds, so the final angle is set here.
    SetAngle(_cover, 180);
    _state = State::Open;
}

void PageBook::NextPage() {
    if (_state == State::Closed) return;
    ++_page;
    ++_turns;
    // A running routine sees the raised count itself; a second one would move the same leaf at
    // once.
    if (!IsRoutineRunning(_turning)) _turning = StartRoutine(Turning());
}

Routine PageBook::Turning() {
    co_await Until([this] { return _state == State::Open; });
    while (_turns > 0) {
        if (Object* leaf = _turningLeaf.pivot.Get()) leaf->SetActive(true);
        for (float t = 0; t < TurnSeconds; t += Time::DeltaTime()) {
            SetAngle(_turningLeaf, 180 * Ease(t / TurnSeconds));
            co_await NextFrame();
        }
        // Back on the right with its front showing, ready for the next turn.
        SetAngle(_turningLeaf, 0);
        if (Object* leaf = _turningLeaf.pivot.Get()) leaf->SetActive(false);
        --_turns;
    }
}

}  // namespace lv
