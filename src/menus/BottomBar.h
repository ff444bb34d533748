#pragma once
// The phone's bottom bar: three buttons that enter the audio states (the current one at full
// opacity, the others dimmed) and a settings button that offers signing out or in.
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Button;
class CanvasGroup;
enum class mbStates;

class BottomBar : public Component {
public:
    static constexpr float OffAlpha = 0.4f;

    Handle<Button> addTrackButton, playlistButton, nowPlayingButton, settingsButton;
    // Each state button's fade group.
    Handle<CanvasGroup> addTrackGroup, playlistGroup, nowPlayingGroup;

    void UpdateButtons();
    // The settings pop-up: who is signed in, and the way out (or in).
    void OpenAccount();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    std::vector<std::pair<CanvasGroup*, mbStates>> StateGroups() const;
};

}  // namespace lv
