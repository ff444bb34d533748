/*
 * Runs the screen where a scenic video is watched. Awake picks the panel for the form factor,
 * installs the end-of-video handler and starts the loading overlay, which stays up while
 * AudioVisualPlayer is loading. Update puts the end handler back after a new open, and OnEscape
 * opens or closes the panel, whose callbacks act on the video and audio controllers. The looping
 * flag set from the panel decides in OnVideoFinished between a restart and the return to the main
 * scene.
 */
#include "playback/VideoScene.h"

#include "input/InputController.h"
#include "input/OculusGoController.h"
#include "platform/xr/XrDevice.h"
#include "playback/AudioController.h"
#include "playback/AudioVisualPlayer.h"
#include "playback/VideoControl.h"
#include "playback/VideoController.h"
#include "shell/BrandManager.h"
#include "shell/Loading.h"
#include "shell/PopUpController.h"

namespace lv {

void VideoScene::Awake() {
    _actualVideoControl = BrandManager::IsVR() ? _videoControl : _videoControlMobile;
    VideoControl* panel = _actualVideoControl.Get();
    auto* player = AudioVisualPlayer::Instance.Get();
    if (panel) {
        FbDatabase::Content shown;
        if (player && player->CurrentVideo) shown = *player->CurrentVideo;
        // The panel receives a function, not a value, so it can ask again later whether the
        // overlay is up or the video has stalled.
        panel->SetUp(shown, [] {
            return (Loading::Instance && Loading::Instance->IsVisible()) ||
                   (VideoController::Instance && VideoController::Instance->IsStalled());
        });
        panel->SetPlaying(true);
    }
    if (BrandManager::IsVR() && !XrDevice::IsDevelopment() && OculusGoController::Instance)
        OculusGoController::Instance->SetControllerState(false);
    InstallEndHandler();
    StartRoutine(LoadingRoutine());
}

// Relies on Awake having chosen the panel. The sliders start at the player's current volumes, and
// their callbacks look the player up again on each change.
void VideoScene::Start() {
    auto* player = AudioVisualPlayer::Instance.Get();
    VideoControl* panel = _actualVideoControl.Get();
    if (!player || !panel) return;
    panel->SetUpVolumeSlider(player->AudioVolume(), false, [](float v) {
        if (AudioVisualPlayer::Instance) AudioVisualPlayer::Instance->SetAudioVolume(v);
    });
    if (player->CurrentGuide)
        panel->SetUpVolumeSlider(player->GuideVolume(), true, [](float v) {
            if (AudioVisualPlayer::Instance) AudioVisualPlayer::Instance->SetGuideVolume(v);
        });
}

void VideoScene::OnEnable() { InputController::OnEscape.Add(this, &VideoScene::OnEscape); }

void VideoScene::OnDisable() { InputController::OnEscape.Remove(this, &VideoScene::OnEscape); }

// Opening the media sets the controller's end action to the player's; the scene's own
// handler replaces it again after every open while the scene is shown.
void VideoScene::Update() {
    auto* vc = VideoController::Instance.Get();
    // If the handler went in at open count 3 and another open makes the count 4, the next frame
    // installs it again.
    if (vc && (!_installed || vc->OpenCount() != _installedAtOpen)) InstallEndHandler();
}

void VideoScene::InstallEndHandler() {
    auto* vc = VideoController::Instance.Get();
    auto* player = AudioVisualPlayer::Instance.Get();
    // Only a scenic video: the background video keeps restarting itself.
    if (!vc || !player || !player->CurrentVideo) return;
    // The controller stores this callback, so it holds a Handle instead of a bare pointer and does
    // nothing once the scene is gone.
    vc->OnFinished = [self = Handle<VideoScene>(this)] {
        if (auto* scene = self.Get()) scene->OnVideoFinished();
    };
    _installedAtOpen = vc->OpenCount();
    _installed = true;
}

void VideoScene::OnVideoFinished() {
    auto* vc = VideoController::Instance.Get();
    if (_looping && vc) {
        // Only the picture starts again: the music loops by itself, a finished guide stays silent.
        vc->CurrentPlayer().Rewind();
        vc->Play();
        return;
    }
    if (AudioVisualPlayer::Instance) AudioVisualPlayer::Instance->BackToMainScene();
}

Routine VideoScene::LoadingRoutine() {
    if (Loading::Instance) Loading::Instance->SetVisible(true);
    // The player is looked up afresh each frame; if it disappears, the loop ends and the overlay
    // is still hidden below.
    while (AudioVisualPlayer::Instance && AudioVisualPlayer::Instance->IsLoading()) {
        if (VideoController::Instance && Loading::Instance) {
            const float progress = VideoController::Instance->BufferingProgress();
            // A progress of 0.4 is shown; at 1 the overlay keeps its last percentage while the
            // rest of the loading goes on.
            if (progress < 1) Loading::Instance->SetBufferPercent(progress);
        }
        co_await NextFrame();
    }
    if (Loading::Instance) Loading::Instance->SetVisible(false);
}

void VideoScene::OnEscape() {
    // One back action closes one layer: an active pop-up first, then the open panel. Only with
    // neither showing does it open the panel.
    if (PopUpController::IsActive()) {
        if (PopUpController::Instance) PopUpController::Instance->Hide();
        return;
    }
    VideoControl* panel = _actualVideoControl.Get();
    if (!panel) return;
    if (panel->Shown()) {
        panel->Hide();
        return;
    }
    panel->Show(
        [] {
            if (VideoController::Instance) VideoController::Instance->Pause();
            if (AudioController::Instance) AudioController::Instance->PauseAllChannels();
        },
        [] {
            if (VideoController::Instance) VideoController::Instance->Play();
            if (AudioController::Instance) AudioController::Instance->PlayAllChannels();
        },
        [] {
            if (VideoController::Instance) VideoController::Instance->SeekRelative(-30000);
        },
        [] {
            if (VideoController::Instance) VideoController::Instance->SeekRelative(30000);
        },
        [this](bool on) { _looping = on; });
}

}  // namespace lv
