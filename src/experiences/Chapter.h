#pragma once
// One step of an interactive experience: what happens when it starts and when it ends.
#include "platform/engine/Event.h"

namespace lv {

class Chapter {
public:
    // Either may be empty; several handlers may be added to each.
    Listeners<> OnStarted;
    Listeners<> OnFinished;

    void FireOnStart();
    // Empties the timelines of the video and the audio controller first, so that no timed
    // step of this chapter reaches the next one.
    void FireOnFinished();
};

}  // namespace lv
