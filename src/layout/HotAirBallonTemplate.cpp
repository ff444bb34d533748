#include "experiences/HotAirBallon.h"
#include "experiences/InteractiveLoader.h"
#include "layout/ExperienceTemplates.h"

namespace lv {

// Three videos with their voice tracks; the scene needs nothing of its own.
InteractiveTemplate HotAirBallonTemplate() {
    return {"balloon", Template("HotAirBallon", [](Object& root) { root.AddComponent<HotAirBallon>()->Id = "balloon"; })};
}

}  // namespace lv
