/*
 * Runs the panel over a playing experience, showing its state and turning clicks into actions
 * supplied by the scene. Awake wires the fixed buttons and hides the optional parts. SetUp brings
 * the content and the stall test, SetUpVolumeSlider reveals a slider, and Show opens the panel
 * with the listeners for the current item. LateUpdate follows state that changes elsewhere, and
 * OnPanelSet dims and locks the panel under a pop-up. Handles are tested before use, so a layout
 * may leave parts out.
 */
#include "playback/VideoControl.h"

#include "input/FollowCameraExtension.h"
#include "input/OculusGoController.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/xr/XrDevice.h"
#include "playback/AudioVisualPlayer.h"
#include "playback/ViewScroll.h"
#include "shell/BrandManager.h"
#include "shell/PopUpController.h"
#include "store/ContentThumbnail.h"
#include "store/ImageDownloader.h"

namespace lv {

namespace {

// A handle may name an Object or a component; for a component, the object that carries it is
// switched.
template <class T> void SetShown(const Handle<T>& part, bool value) {
    if (auto* p = part.Get()) {
        if constexpr (std::is_same_v<T, Object>) p->SetActive(value);
        else p->GetObject()->SetActive(value);
    }
}

// Switches the headset controller's state together with the panel; phones and development runs
// skip it.
void ControllerPointer(bool on) {
    if (BrandManager::IsVR() && !XrDevice::IsDevelopment() && OculusGoController::Instance)
        OculusGoController::Instance->SetControllerState(on);
}

}  // namespace

void VideoControl::Awake() {
    // Following is for the world-space panel of the headset; a phone panel stays on its screen.
    if (BrandManager::IsVR() && _panel) _enableFollow = FollowCamera(_panel->GetObject(), _distance, _threshold);

    if (auto* exit = _exitButton.Get())
        exit->onClick.AddListener([] {
            // The click only asks. The player is looked up when the answer comes, since it may
            // have gone by then.
            if (PopUpController::Instance)
                PopUpController::Instance->Confirm(
                    "Leave This Experience?",
                    [] {
                        if (AudioVisualPlayer::Instance) AudioVisualPlayer::Instance->BackToMainScene();
                    },
                    {}, "Yes", "No");
        });
    if (auto* config = _configButton.Get()) config->onClick.AddListener([this] { ChangePanel(true); });
    if (auto* back = _backButton.Get()) back->onClick.AddListener([this] { ChangePanel(false); });

    // The sliders start hidden, and SetUpVolumeSlider reveals those the scene uses.
    SetShown(_sliders, false);
    SetShown(_audioLabel, false);
    SetShown(_audioSlider, false);
    SetShown(_guideLabel, false);
    SetShown(_guideSlider, false);
    // The headset needs this button from the start to reach the view toggles; on a phone it stays
    // hidden until a volume slider is set up.
    SetShown(_configButton, BrandManager::IsVR());
    SetShown(_viewToggles, BrandManager::IsVR());
    if (BrandManager::IsVR()) TieViewToggles();

    if (_panel) _panel->GetObject()->SetActive(false);
}

void VideoControl::TieViewToggles() {
    const std::pair<Handle<Toggle>, ViewMode> ties[] = {{_freeLookToggle, ViewMode::FreeLook},
                                                        {_layingDownToggle, ViewMode::LayingDown},
                                                        {_movieTheaterToggle, ViewMode::MovieTheaterScreen}};
    for (const auto& [handle, mode] : ties) {
        Toggle* toggle = handle.Get();
        if (!toggle) continue;
        // Set without notifying, so showing the current mode does not count as choosing it.
        toggle->SetIsOnWithoutNotify(ViewScroll::Instance && ViewScroll::Instance->Mode() == mode);
        // A toggle going off is ignored; the mode changes through the one going on. The capture
        // copies the mode because the listener outlives the local table.
        toggle->onValueChanged.AddListener([mode = mode](bool on) {
            if (on && ViewScroll::Instance) ViewScroll::Instance->SetMode(mode);
        });
    }
}

void VideoControl::OnEnable() {
    PopUpController::OnPanelSet.Add(this, &VideoControl::OnPanelSet);
    // The pop-up may have opened or closed while this was disabled and not listening, so its state
    // is read once here.
    OnPanelSet(PopUpController::IsActive());
}

void VideoControl::OnDisable() { PopUpController::OnPanelSet.Remove(this, &VideoControl::OnPanelSet); }

void VideoControl::OnPanelSet(bool popUpShown) {
    if (auto* group = _panel.Get()) {
        group->alpha = popUpShown ? 0.4f : 1.f;
        group->blocksRaycasts = !popUpShown;
        group->interactable = !popUpShown;
    }
    // Empty on a phone, where Awake does not set it. On the headset the panel stops following the
    // view while a pop-up is open.
    if (_enableFollow) _enableFollow(!popUpShown);
}

void VideoControl::LateUpdate() {
    // Skips are greyed out while the scene reports a stall; without a check the buttons keep their
    // state.
    if (_stalledCheck) {
        const bool stalled = _stalledCheck();
        if (auto* b = _rewindButton.Get()) b->interactable = !stalled;
        if (auto* b = _forwardButton.Get()) b->interactable = !stalled;
    }
    // The mode may change elsewhere (the settings screen): keep the toggles showing it.
    if (BrandManager::IsVR() && ViewScroll::Instance) {
        const ViewMode mode = ViewScroll::Instance->Mode();
        // Written every frame, so it must not notify: the listeners would otherwise set the mode
        // again.
        if (auto* t = _freeLookToggle.Get()) t->SetIsOnWithoutNotify(mode == ViewMode::FreeLook);
        if (auto* t = _layingDownToggle.Get()) t->SetIsOnWithoutNotify(mode == ViewMode::LayingDown);
        if (auto* t = _movieTheaterToggle.Get()) t->SetIsOnWithoutNotify(mode == ViewMode::MovieTheaterScreen);
    }
}

void VideoControl::OnDestroy() { ImageDownloader::ClearAllRequests(this); }

bool VideoControl::Shown() const { return _panel && _panel->GetObject()->ActiveSelf(); }

void VideoControl::SetUp(const FbDatabase::Content& content, std::function<bool()> stalledCheck) {
    // Drops the previous item's request first, so that its picture cannot arrive late and replace
    // the new one.
    ImageDownloader::ClearAllRequests(this);
    if (auto* image = _thumbnail.Get()) {
        image->texture = nullptr;
        // The texture may arrive after the image has gone, so the callback holds a handle and
        // tests it instead of keeping a pointer.
        FbDatabase::GetThumbnail(content, this, [image = _thumbnail](TexturePtr texture) {
            if (auto* i = image.Get()) i->texture = std::move(texture);
        });
    }
    if (auto* name = _nameText.Get()) name->SetText(content.Title.value_or(""));
    _stalledCheck = std::move(stalledCheck);
}

void VideoControl::SetPlaying(bool playing) {
    SetShown(_pauseButton, playing);
    SetShown(_playButton, !playing);
}

void VideoControl::SetUpVolumeSlider(float startValue, bool isGuide, std::function<void(float)> setter) {
    const Handle<Object>& label = isGuide ? _guideLabel : _audioLabel;
    Slider* slider = (isGuide ? _guideSlider : _audioSlider).Get();
    if (slider) {
        // The order matters: old listeners go before the value is set and the new one comes after,
        // so placing the knob does not write a volume through either setter.
        slider->onValueChanged.RemoveAllListeners();
        slider->SetValue(startValue);
        if (setter) slider->onValueChanged.AddListener(std::move(setter));
    }
    SetShown(label, true);
    SetShown(isGuide ? _guideSlider : _audioSlider, true);
    SetShown(_sliders, true);
    // The sliders are reached through this button, so it is shown on a phone as well.
    SetShown(_configButton, true);
}

void VideoControl::Show(Action onPause, Action onPlay, Action onRewind, Action onForward,
                        std::function<void(bool)> onLoopToggle) {
    ControllerPointer(true);
    // Opens on the control page, even if the configuration page was showing when the panel was
    // last hidden.
    ChangePanel(false);
    if (auto* group = _panel.Get()) {
        group->GetObject()->SetActive(true);
        // Seen and usable again (a phone's auto-hide faded it out before hiding it), unless a
        // pop-up holds it dimmed.
        const bool popUp = PopUpController::IsActive();
        group->alpha = popUp ? 0.4f : 1.f;
        group->blocksRaycasts = !popUp;
        group->interactable = !popUp;
    }

    if (auto* b = _pauseButton.Get()) {
        // Show runs again for later items; without this, a click would also run the actions of
        // earlier ones.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this, onPause] {
            // The buttons swap before the action runs, so an action that calls SetPlaying itself
            // has the last word.
            SetPlaying(false);
            if (onPause) onPause();
        });
    }
    if (auto* b = _playButton.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this, onPlay] {
            SetPlaying(true);
            if (onPlay) onPlay();
        });
    }
    const std::pair<Handle<Button>, Action> skips[] = {{_rewindButton, onRewind}, {_forwardButton, onForward}};
    for (const auto& [handle, action] : skips) {
        Button* b = handle.Get();
        if (!b) continue;
        // An empty function converts to false, which hides the button.
        b->GetObject()->SetActive(static_cast<bool>(action));
        b->onClick.RemoveAllListeners();
        if (action) b->onClick.AddListener(action);
    }
    if (auto* t = _loopToggle.Get()) {
        t->GetObject()->SetActive(static_cast<bool>(onLoopToggle));
        // The toggle's own value is left as it is; the new listener hears of the next change.
        t->onValueChanged.RemoveAllListeners();
        if (onLoopToggle) t->onValueChanged.AddListener(std::move(onLoopToggle));
    }
}

void VideoControl::Hide() {
    ControllerPointer(false);
    if (_panel) _panel->GetObject()->SetActive(false);
}

// The two pages exclude each other: showing one hides the other.
void VideoControl::ChangePanel(bool config) {
    SetShown(_control, !config);
    SetShown(_config, config);
}

}  // namespace lv
