#pragma once
// The headset's tutorial tab: plays the built-in tutorial when shown and returns to the tab
// that was open before, when it ends or on the back button.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/media/MediaPlayer.h"

namespace lv {

class Image;
class MediaPlayerComponent;
class TabController;

class TutorialVideo : public Component {
public:
    Handle<MediaPlayerComponent> player;
    Handle<Image> display;
    Handle<TabController> tabController;

    bool Back();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void OnPlayerEvent(MediaPlayer* player, MediaEvent e, int code);
};

// Shared by both tutorial screens: opens the tutorial (its stored copy when there is one,
// else the file installed with the app) on `player`, playing at once.
bool OpenTutorial(MediaPlayerComponent& player);
// Shows the player's current picture in `display` (nothing until the first one).
void ShowPicture(MediaPlayerComponent& player, Image* display);

}  // namespace lv
