#pragma once
// What both appear animations share: every time the element is shown it starts from its
// start state and, after a delay (timeBetweenObjects × its place among its siblings when
// isAlist, so a list comes in item after item), animates over transitionDuration seconds
// with t from 0 to 1 shaped by the curve (values beyond 0..1 overshoot). Hiding the element
// stops a running animation. The element's initial state is captured on its first show.
#include "platform/engine/Component.h"
#include "shell/AnimationCurve.h"

namespace lv {

class AppearAnimation : public Component {
public:
    bool isAlist = false;
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    float transitionDuration = 0.4f;
    float timeBetweenObjects = 0.1f;

    // The delay before this element starts (seconds).
    float Delay() const;
    // How many appear animations are under way (waiting for their turn or animating).
    static int Running() { return s_running; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    virtual void Capture() = 0;
    virtual void SetStart() = 0;
    // t shaped by the curve: 0 at the start state, 1 at the initial state.
    virtual void SetAt(float t) = 0;

private:
    Routine Animate();
    void SetRunning(bool running);
    RoutineId _running{};
    bool _counted = false;
    bool _captured = false;
    static inline int s_running = 0;
};

}  // namespace lv
