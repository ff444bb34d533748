#pragma once
// The time a player presents its pictures and sound against, in seconds on the media's
// timeline (growing across the rounds of a loop). Chosen when a media opens:
//   simulated     follows the app's frame time exactly (headless runs, tests);
//   wall          follows a real clock, and holds while the pictures it needs are not decoded;
//   audio-master  follows the sound as the mixer plays it, and the wall clock once the
//                 sound has ended (or while there is none).
// Everything here runs on the main thread.
#include <functional>
#include <memory>

#include "platform/media/MediaSystem.h"

namespace lv {

class SampleQueue;

class MediaClock {
public:
    // What the player knows of the frame being made.
    struct Frame {
        float deltaTime = 0;             // app time since the last frame
        bool waitingForPictures = false;  // the pictures due are not decoded yet
    };

    virtual ~MediaClock() = default;
    virtual MediaClockKind Kind() const = 0;

    double Now() const { return _now; }
    // A jump (open, seek, the end); a running clock goes on from there.
    virtual void Set(double seconds) { _now = seconds; }
    // Playing or paused.
    virtual void Run(bool running) { _running = running; }
    // Once per frame while nothing else moves the position (not while seeking).
    virtual void Tick(const Frame& frame) = 0;

    // The clock for a media (`sound`: its sound on the way to the mixer, null when it has none). Auto picks the
    // simulated clock when headless, else the sound when a device plays it, else the wall.
    // AudioMaster without sound falls back to the wall. `wallSeconds` is the real clock
    // (null: steady_clock).
    static std::unique_ptr<MediaClock> Make(MediaClockKind kind, const SampleQueue* sound,
                                            std::function<double()> wallSeconds);

protected:
    double _now = 0;
    bool _running = false;
};

}  // namespace lv
