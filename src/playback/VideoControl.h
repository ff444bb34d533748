#pragma once
// The control panel over a playing scenic video or interactive experience: thumbnail and
// title, play / pause, skips, loop, leave, and on the headset a configuration page with the
// volume sliders and the view-mode toggles. The owning scene hands it the actions to run.
#include <functional>

#include "data/Content.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Button;
class CanvasGroup;
class Image;
class Object;
class Slider;
class Text;
class Toggle;

class VideoControl : public Component {
public:
    using Action = std::function<void()>;

    // Layout references.
    Handle<CanvasGroup> _panel;
    float _distance = 2;
    float _threshold = 1;
    Handle<Object> _control;
    Handle<Object> _config;
    Handle<Image> _thumbnail;
    Handle<Text> _nameText;
    Handle<Button> _exitButton, _configButton, _pauseButton, _playButton, _rewindButton, _forwardButton, _backButton;
    Handle<Toggle> _loopToggle;
    Handle<Object> _sliders;
    Handle<Object> _audioLabel;
    Handle<Slider> _audioSlider;
    Handle<Object> _guideLabel;
    Handle<Slider> _guideSlider;
    Handle<Object> _viewToggles;
    Handle<Toggle> _freeLookToggle, _layingDownToggle, _movieTheaterToggle;

    bool Shown() const;
    void SetUp(const FbDatabase::Content& content, std::function<bool()> stalledCheck);
    void SetPlaying(bool playing);
    void SetUpVolumeSlider(float startValue, bool isGuide, std::function<void(float)> setter);
    // Empty actions hide their controls (rewind, forward, loop).
    void Show(Action onPause, Action onPlay, Action onRewind, Action onForward, std::function<void(bool)> onLoopToggle);
    void Hide();
    void ChangePanel(bool config);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void OnPanelSet(bool popUpShown);
    void TieViewToggles();

    std::function<bool()> _stalledCheck;
    std::function<void(bool)> _enableFollow;
};

}  // namespace lv
