#pragma once
// The breathing exercise: the breathing guide over a looping video and the music, with a
// voice that introduces it; after a number of breathing cycles it returns to the menu.
#include "experiences/InteractivePrefab.h"

namespace lv {

class BreathGuide;

class BreathExercise : public InteractivePrefab {
public:
    // Layout: the guide (hidden until the exercise starts) and how many cycles it runs.
    Handle<BreathGuide> _guide;
    int _cycles = 10;

    void InitializeChapters() override;

protected:
    void OnDestroy() override;

private:
    Routine Session();
};

}  // namespace lv
