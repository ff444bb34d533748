#pragma once
// A callback due at a time on a media clock (seconds), run once.
#include <functional>

namespace lv {

class TimeLineEvent {
public:
    TimeLineEvent(float time, std::function<void()> callback) : Time(time), Callback(std::move(callback)) {}

    float Time = 0;
    bool Invoked = false;
    std::function<void()> Callback;

    // Runs the callback once the clock has reached Time (and it has not run yet).
    void Evaluate(float currentTime);
    void Fire();
};

}  // namespace lv
