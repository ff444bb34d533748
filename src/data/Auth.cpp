#include "data/Auth.h"

#include "platform/engine/Scene.h"

namespace lv {

void Auth::LogOut() {
    // The start scene by its name in the build's scene list; the switch takes effect after
    // the current frame, as the scene switcher's does.
    SceneManager::LoadScene("start");
    User.reset();
}

}  // namespace lv
