#pragma once
// The scene where a scenic experience is watched: the loading overlay until video and
// sound run, the control panel on the back action, and what happens when the video ends.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class VideoControl;

class VideoScene : public Component {
public:
    // Layout references: the headset panel and the phone panel.
    Handle<VideoControl> _videoControl;
    Handle<VideoControl> _videoControlMobile;

    VideoControl* ActualVideoControl() const { return _actualVideoControl.Get(); }
    bool Looping() const { return _looping; }

    void OnEscape();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Routine LoadingRoutine();
    void InstallEndHandler();
    void OnVideoFinished();

    Handle<VideoControl> _actualVideoControl;
    bool _looping = false;
    uint64_t _installedAtOpen = 0;
    bool _installed = false;
};

}  // namespace lv
