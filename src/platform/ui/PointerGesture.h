#pragma once
// A pointer that a driver (a test, an automation script) holds down and moves frame by
// frame, as a finger or the headset's pointer would: it goes through the same processing as
// real input (each state is taken up in the next frame's input phase), so presses, drags and
// drops land on whatever is under it then.
//
//   PointerGesture g;
//   g.Press(handle);  Engine::Frame();             // down on the element's centre
//   g.MoveToward(target, 0.5f);  Engine::Frame();   // half way there
//   g.MoveToward(target, 1);  Engine::Frame();
//   g.Release();  Engine::Frame();                  // up where it is
#include "platform/ui/EventSystem.h"

namespace lv {

class Object;

class PointerGesture {
public:
    static constexpr int kDefaultId = 0x7ffffff1;
    explicit PointerGesture(int id = kDefaultId) : _id(id) {}
    ~PointerGesture() { EventSystem::RemovePointer(_id); }
    PointerGesture(const PointerGesture&) = delete;
    PointerGesture& operator=(const PointerGesture&) = delete;

    // Down on the element's centre (a screen point, or a ray from the viewer on a world-space
    // canvas); false when it is not on an active canvas.
    bool Press(Object* at);
    // Moves, still pressed, the share `t` of the way from where it went down to `target`'s
    // centre as it is now (screen points and ray directions in a straight line).
    bool MoveToward(Object* target, float t = 1);
    // The same toward a place taken earlier with Aim (a row that makes room moves away).
    bool MoveToward(const PointerState& target, float t = 1);
    // Where a pointer on `target`'s centre would be; false when it is not on an active canvas.
    static bool Aim(Object* target, PointerState& out);
    // Moves, still pressed, to a state of the caller's (the same kind as the press).
    void MoveTo(const PointerState& state);
    void Release();

    // Where it is now.
    const PointerState& State() const { return _now; }

private:
    int _id;
    PointerState _from, _now;
};

}  // namespace lv
