/*
 * Closes the offline notice, clears the loaded experiences and reloads the active scene.
 */
#include "shell/OfflineModePopup.h"

#include "data/Database.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"

namespace lv {

void OfflineModePopup::Awake() {
    if (Button* ok = _okButton.Get()) ok->onClick.AddListener([this] { Close(); });
}

void OfflineModePopup::SetUpPopUp(std::function<void()> close) { _close = std::move(close); }

void OfflineModePopup::Close() {
    // The close action destroys this pop-up; keep what is needed first.
    auto close = _close;
    if (close) close();
    // Cleared before the load is requested, so the reloaded scene does not start on the old data.
    Database::ResetExperiences();
    const SceneInfo active = SceneManager::GetActiveScene();
    // Index 0 is valid; a negative one falls back to the name, and without a name nothing is
    // reloaded.
    if (active.buildIndex >= 0) SceneManager::LoadScene(active.buildIndex);
    else if (!active.name.empty()) SceneManager::LoadScene(active.name);
}

}  // namespace lv
