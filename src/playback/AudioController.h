#pragma once
// The audio channels: one player each. Channel 0 is the player on the controller's own
// object (music, also the playlist track); 1 the guide voice; more are made on demand as
// copies of channel 0's settings. Only channel 0 drives OnFinished, stalls and the timeline.
#include <functional>
#include <vector>

#include "platform/engine/Handle.h"
#include "playback/MediaController.h"

namespace lv {

class AudioController : public MediaController {
public:
    static inline Handle<AudioController> Instance;

    std::vector<Handle<MediaPlayerComponent>> Channels;

    int ChannelCount() const { return static_cast<int>(Channels.size()); }
    // Targets the channel; one beyond the count creates exactly one new channel and
    // targets it. A negative channel is refused (the target stays).
    void SetTargetChannel(int channel);
    int TargetChannel() const { return _target; }
    // Targets each channel in order and runs `function` on it; the last stays targeted.
    void ForAllChannels(const std::function<void()>& function);
    void PlayAllChannels();
    void PauseAllChannels();
    void StopAllChannels();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int _target = 0;
};

}  // namespace lv
