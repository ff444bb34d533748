#pragma once
// Holds the window's frame loop to the emulated device's refresh rate (72 Hz headset, 60 Hz
// phone). A swap interval of 1 does not always wait (Xvfb, some drivers); without a limit the
// idle menu would redraw as fast as the CPU allows. With vsync at or below the rate, Wait
// never sleeps. It also counts the frames of the last whole second.
#include <chrono>
#include <cstdint>

namespace lv {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // `hz` <= 0: no limit.
    explicit FramePacer(double hz = 0) { SetRate(hz); }
    void SetRate(double hz);
    double Rate() const { return _hz; }

    // Call once per frame, after it was drawn: sleeps until the next frame is due. A loop
    // that fell more than a frame behind starts afresh instead of catching up in a burst.
    void Wait() { WaitFrom(Clock::now()); }
    // The same with the time given (tests); returns how long it slept.
    Clock::duration WaitFrom(Clock::time_point now, bool sleep = true);

    // Frames per second over the last whole second (0 before one has passed), and true in
    // the frame that finished a second.
    double FramesPerSecond() const { return _fps; }
    bool SecondPassed() const { return _secondPassed; }

    // The device's rate: 72 Hz for the headset, 60 Hz for phones.
    static double DeviceRate(bool headset) { return headset ? 72 : 60; }

private:
    double _hz = 0;
    Clock::duration _period{};
    Clock::time_point _next{};
    Clock::time_point _secondStart{};
    uint32_t _framesThisSecond = 0;
    double _fps = 0;
    bool _secondPassed = false;
};

}  // namespace lv
