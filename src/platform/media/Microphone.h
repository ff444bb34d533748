#pragma once
// Recording from the default microphone into a ring buffer (mono float). Headless, a
// stand-in writes a fed clip (looped) or silence into the ring as app time passes, so
// tests drive it deterministically. A sound file given as the input (--microphone-file)
// takes the place of the capture device in every run, windowed ones too.
#include <string>
#include <vector>

#include "platform/media/SoundClip.h"

namespace lv {

class Microphone {
public:
    static std::vector<std::string> Devices();

    // The platform's recording permission. The desktop grants it; tests and the headless
    // app may take it away. Without it a recording yields silence.
    static bool HasPermission();
    static void SetPermission(bool granted);
    // Whether there is something to record from: an input file, the headless stand-in, or
    // a capture device. SetAvailable(false) makes the device one without a microphone.
    static bool HasInput();
    static void SetAvailable(bool available);

    // Starts recording into a ring of lengthSeconds × frequency samples; with loop off
    // recording stops when the ring is full. False when the arguments are unusable.
    // A second Start restarts the recording.
    static bool Start(bool loop, int lengthSeconds, int frequency);
    static void End();
    static bool IsRecording();
    // Index of the next sample to be written (0 .. ring length - 1).
    static int GetPosition();
    static int Frequency();
    static int Samples();  // ring length
    // Copies out.size() samples starting at ring index `offset` (wrapping).
    static bool GetData(std::vector<float>& out, int offset);

    // Stand-in input (headless, or no capture device): the clip's first channel, looped
    // and resampled to the recording rate; null for silence.
    static void SetHeadlessInput(SoundClipPtr clip);
    static bool SetHeadlessInputFile(const std::string& path);
    // A sound file recorded in place of the capture device (looped), in every run; false
    // (and nothing changes) when it cannot be read. An empty path goes back to the device.
    static bool SetInputFile(const std::string& path);
    static bool HasInputFile();
};

}  // namespace lv
