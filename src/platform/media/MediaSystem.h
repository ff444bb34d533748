#pragma once
// Settings shared by every player, sound source and the microphone, and the per-frame
// pump that delivers their events on the main thread.
#include <functional>
#include <string>

#include "platform/engine/BusyGate.h"

namespace lv {

// What a player's clock follows (see MediaClock).
enum class MediaClockKind { Auto, Simulated, Wall, AudioMaster };

class MediaSystem {
public:
    // No sound device and no real-time clock: players follow the app's simulated clock.
    // Until set, it follows the engine's clock (headless while Time is simulated), so
    // tests are headless unless they ask otherwise. Set it before the first player opens.
    static void SetHeadless(bool headless);
    static bool Headless();

    // The read-only media folder (files installed with the app). Relative names of
    // MediaPathType::RelativeToMediaFolder are resolved against it.
    static void SetMediaFolder(const std::string& folder);
    static const std::string& MediaFolder();

    // Video frames wider than this are scaled down (keeps the aspect) before they become
    // textures; 0 keeps the decoded size.
    static void SetMaxVideoWidth(int width);
    static int MaxVideoWidth();

    // Threads FFmpeg uses inside one video decoder (1 keeps its own threads out of the
    // way of thread-sanitizer runs).
    static void SetVideoDecoderThreads(int threads);
    static int VideoDecoderThreads();

    // Pictures that decoding delivers too late for the clock are skipped before they go
    // any further (on by default; the decoding benchmark turns it off to show every one).
    static void SetSkipLatePictures(bool skip);
    static bool SkipLatePictures();

    // Headless only: simulated seconds a seek takes before it reports completion (0: at
    // the next frame). Lets tests exercise what happens while a seek stalls.
    static void SetSimulatedSeekSeconds(double seconds);
    static double SimulatedSeekSeconds();

    // The clock media opened from now on follow. Auto (the default): simulated when
    // headless, else the sound when a device plays it, else the wall clock. Tests pick the
    // others to exercise them headless (the pump then paces the sound).
    static void SetClock(MediaClockKind kind);
    static MediaClockKind Clock();
    // The real clock, in seconds, that wall clocks read (null: steady_clock). Tests pass
    // their own to step it.
    static void SetWallClockSource(std::function<double()> seconds);
    static const std::function<double()>& WallClockSource();

    // Makes sure the per-frame pump is registered with the engine (again after
    // Engine::Reset). Players, sources and the microphone call it themselves.
    static void EnsurePump();
    // One step of every player, sound source and the microphone (the pump calls it).
    static void Update(float deltaTime);

    // Closes the sound device (app shut-down).
    static void Shutdown();
};

}  // namespace lv

namespace lv {

// Anything the pump steps once per frame on the main thread. Registers itself on
// construction and leaves on destruction (both on the main thread); while it reports
// Busy, frames on the simulated clock wait for it (BusyGate).
class MediaClient {
public:
    explicit MediaClient(std::string name = "media");
    virtual ~MediaClient();
    MediaClient(const MediaClient&) = delete;
    MediaClient& operator=(const MediaClient&) = delete;
    virtual void MediaUpdate(float deltaTime) = 0;
    // Working on something the next frame shows or plays (opening, a seek landing,
    // pictures or sound not decoded yet).
    virtual bool Busy() const { return false; }
    // While busy: waits at most `seconds` for the work to move on (default: a nap).
    virtual void WaitForWork(double seconds) const;

private:
    BusyGate::Source _busy;
};

}  // namespace lv
