#pragma once
// The phone's tutorial panel: plays the built-in tutorial, turning with the phone, and goes
// back in the navigation when it ends.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/media/MediaPlayer.h"

namespace lv {

class Image;
class MediaPlayerComponent;

class MobileTutorialVideo : public Component {
public:
    Handle<MediaPlayerComponent> player;
    Handle<Image> display;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void OnPlayerEvent(MediaPlayer* player, MediaEvent e, int code);
};

}  // namespace lv
