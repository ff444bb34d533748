#pragma once
// The player as a component of an object: the player lives as long as the component and
// closes its media when the object is destroyed.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/media/MediaPlayer.h"

namespace lv {

class MediaPlayerComponent : public Component {
public:
    MediaPlayerComponent();
    ~MediaPlayerComponent() override;

    MediaPlayer& Player() { return *_player; }
    const MediaPlayer& Player() const { return *_player; }

    // Takes over another player's settings (volume, looping, auto-start, stereo packing),
    // as a copy of that player's object would.
    void CopySettingsFrom(const MediaPlayerComponent& other);

protected:
    void OnDestroy() override;

private:
    std::unique_ptr<MediaPlayer> _player;
};

}  // namespace lv
