#include "experiences/InteractiveLoader.h"

#include "platform/engine/Log.h"
#include "shell/SceneController.h"

namespace lv {

void InteractiveLoader::LoadInteractive(const FbDatabase::Interactive& interactive, const FbDatabase::Audio& music) {
    _interactive = std::make_shared<const FbDatabase::Interactive>(interactive);
    _music = std::make_shared<const FbDatabase::Audio>(music);
    Log::Info("Loading interactive {}", interactive.Id.value_or(""));
    if (SceneController::Instance)
        SceneController::Instance->LoadScene(Scenes::interactive);
    else
        Log::Warning("No scene switcher: the interactive scene is not loaded");
}

void InteractiveLoader::ResetForTests() {
    _interactive.reset();
    _music.reset();
}

}  // namespace lv
