#pragma once
// The app's view state: free look, lying down (the picture tilted and turned with the
// touchpad) or the movie-theatre screen, and the SOS flag. Lasts for the run, not stored.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Object;

enum class ViewMode { FreeLook = 0, LayingDown = 1, MovieTheaterScreen = 2 };

class ViewScroll : public Component {
public:
    static inline Handle<ViewScroll> Instance;
    static constexpr float ScrollSpeed = 50;  // degrees per second at full deflection
    static constexpr float MaxPitch = 60;     // degrees

    // Layout: the starting mode, the movie-theatre window, the object carrying the screens.
    ViewMode _mode = ViewMode::FreeLook;
    Handle<Object> _vrWindow;
    Handle<Object> _audioVisualPlayer;

    bool SosMode = false;

    ViewMode Mode() const { return _mode; }
    void SetMode(ViewMode mode);
    float Pitch() const { return _pitch; }
    float Yaw() const { return _yaw; }
    void UpdateRotation();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    float _pitch = 0;
    float _yaw = 0;
};

}  // namespace lv
