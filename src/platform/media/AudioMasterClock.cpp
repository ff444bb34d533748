#include "platform/media/AudioMasterClock.h"


namespace lv {

AudioMasterClock::AudioMasterClock(const SampleQueue& sound, std::function<double()> wallSeconds)
    : _sound(sound), _wall(std::move(wallSeconds)) {}

void AudioMasterClock::Set(double seconds) {
    _now = seconds;
    _wall.Set(seconds);
}

void AudioMasterClock::Run(bool running) {
    _running = running;
    _wall.Run(running);
}

void AudioMasterClock::Tick(const Frame& frame) {
    if (!_running) return;
    const SampleQueue::State sound = _sound.Snapshot();
    if (!sound.drained) {
        // Waiting for sound (none decoded yet) holds the clock, as the listener hears nothing.
        if (sound.heard > _now) _now = sound.heard;
        _wall.Set(_now);
        return;
    }
    if (sound.heard > _now) {  // the last of the sound was heard since the last frame
        _now = sound.heard;
        _wall.Set(_now);
    }
    _wall.Tick(frame);
    if (_wall.Now() > _now) _now = _wall.Now();
}

}  // namespace lv
