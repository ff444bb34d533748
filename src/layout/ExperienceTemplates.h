#pragma once
// The experiences of the interactive scene: one template per catalogue item, each built by
// its own file (the loader's template list holds them in this order).
#include <vector>

namespace lv {

struct InteractiveTemplate;

InteractiveTemplate HotAirBallonTemplate();
InteractiveTemplate BreathExerciseTemplate();
InteractiveTemplate FirePitTemplate();
InteractiveTemplate SpaceTemplate();
InteractiveTemplate InnerStrengthTemplate();

// Every experience template, in the loader's order.
std::vector<InteractiveTemplate> ExperienceTemplates();

}  // namespace lv
