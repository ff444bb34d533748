#pragma once
// Follows the sound as the mixer takes it (the device's callback, or the pump without a
// device), so pictures keep to what is heard. Where the sound has ended (a sound track
// shorter than the picture) it goes on with the wall clock from there.
#include "platform/media/MediaClock.h"
#include "platform/media/SampleQueue.h"
#include "platform/media/WallClock.h"

namespace lv {

class AudioMasterClock final : public MediaClock {
public:
    AudioMasterClock(const SampleQueue& sound, std::function<double()> wallSeconds);
    MediaClockKind Kind() const override { return MediaClockKind::AudioMaster; }
    void Set(double seconds) override;
    void Run(bool running) override;
    void Tick(const Frame& frame) override;

private:
    const SampleQueue& _sound;
    WallClock _wall;
};

}  // namespace lv
