#pragma once
// Moves by exactly the app's frame time while playing: runs on the simulated clock are
// deterministic, whatever the worker threads' pace (the engine waits for them instead).
#include "platform/media/MediaClock.h"

namespace lv {

class SimulatedClock final : public MediaClock {
public:
    MediaClockKind Kind() const override { return MediaClockKind::Simulated; }
    void Tick(const Frame& frame) override;
};

}  // namespace lv
