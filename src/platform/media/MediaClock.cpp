/*
 * Settles Auto to a concrete kind first, then builds that kind; whatever cannot be built leaves
 * the switch and ends as a wall clock. The time source is filled in before either step, so a
 * real-time clock is handed a callable one.
 */
#include "platform/media/MediaClock.h"

#include <chrono>

#include "platform/media/AudioMasterClock.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/SimulatedClock.h"
#include "platform/media/WallClock.h"

namespace lv {

std::unique_ptr<MediaClock> MediaClock::Make(MediaClockKind kind, const SampleQueue* sound,
                                             std::function<double()> wallSeconds) {
    if (!wallSeconds)
        wallSeconds = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
    if (kind == MediaClockKind::Auto) {
        if (MediaSystem::Headless()) kind = MediaClockKind::Simulated;
        else kind = sound && AudioMixer::HasDevice() ? MediaClockKind::AudioMaster : MediaClockKind::Wall;
    }
    switch (kind) {
        case MediaClockKind::Simulated: return std::make_unique<SimulatedClock>();
        case MediaClockKind::AudioMaster:
            // wallSeconds is moved only when this branch returns, so without sound it is still
            // intact for the wall clock below.
            if (sound) return std::make_unique<AudioMasterClock>(*sound, std::move(wallSeconds));
            break;
        case MediaClockKind::Wall:
        case MediaClockKind::Auto: break;
    }
    return std::make_unique<WallClock>(std::move(wallSeconds));
}

}  // namespace lv
