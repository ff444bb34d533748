#include "playback/TimeLineEvent.h"

namespace lv {

void TimeLineEvent::Evaluate(float currentTime) {
    if (!Invoked && currentTime >= Time) Fire();
}

void TimeLineEvent::Fire() {
    // A callback may replace itself; run the one that was due.
    if (auto callback = Callback) callback();
    Invoked = true;
}

}  // namespace lv
