#pragma once
// Settings of the headset SDK and the device screen. On the desktop they are accepted and
// remembered; the renderer may read them.
namespace lv {

class XrSettings {
public:
    static float EyeTextureResolutionScale() { return _eyeTextureScale; }
    static void SetEyeTextureResolutionScale(float scale) { _eyeTextureScale = scale; }

private:
    static inline float _eyeTextureScale = 1.f;
};

class Screen {
public:
    static constexpr int NeverSleep = -1;
    static int SleepTimeout() { return _sleepTimeout; }
    static void SetSleepTimeout(int value) { _sleepTimeout = value; }

private:
    static inline int _sleepTimeout = -2;  // system setting
};

}  // namespace lv
