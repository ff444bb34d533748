#pragma once
// Follows a real clock while playing. While the pictures it needs are not decoded it
// holds, and goes on from where it held: a slow start or a stall shows as a pause, not as
// a jump over the pictures that came late.
#include <functional>

#include "platform/media/MediaClock.h"

namespace lv {

class WallClock final : public MediaClock {
public:
    explicit WallClock(std::function<double()> seconds);
    MediaClockKind Kind() const override { return MediaClockKind::Wall; }
    void Set(double seconds) override;
    void Run(bool running) override;
    void Tick(const Frame& frame) override;

private:
    void Rebase();
    std::function<double()> _seconds;
    double _base = 0;  // real time when _now was last set
    double _at = 0;    // _now then
};

}  // namespace lv
