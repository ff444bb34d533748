#include "experiences/BreathExercise.h"
#include "experiences/BreathGuide.h"
#include "experiences/InteractiveLoader.h"
#include "experiences/MicrophoneDetector.h"
#include "layout/BreathGuideLayout.h"
#include "layout/ExperienceTemplates.h"
#include "platform/engine/Object.h"

namespace lv {

// The breathing exercise: the guide over the item's first video, ten cycles (80 s).
InteractiveTemplate BreathExerciseTemplate() {
    return {"breath", Template("BreathExercise", [](Object& root) {
                auto* exercise = root.AddComponent<BreathExercise>();
                exercise->Id = "breath";
                exercise->_cycles = 10;
                root.AddComponent<MicrophoneDetector>();
                exercise->_guide = BuildBreathGuide(&root);
            })};
}

}  // namespace lv
