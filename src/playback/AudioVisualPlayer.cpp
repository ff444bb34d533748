/*
 * Runs a session, which is a video with optional looping audio on channel 0 and an optional guide
 * on channel 1, and the default background video outside sessions. LoadAndPlay stops the old
 * session, opens the media, applies the saved volumes, starts the Loading routine and switches
 * scene. Loading waits for the media to open, starts the video and, after its fade, the audio
 * channels. BackToMainScene, the session video's callback, ends the session and returns to the
 * background video. The audio controller's target channel is shared state, so a channel is picked
 * before its current player is touched.
 */
#include "playback/AudioVisualPlayer.h"

#include "platform/engine/Scene.h"
#include "platform/engine/Singleton.h"
#include "platform/settings/Settings.h"
#include "playback/AudioController.h"
#include "playback/VideoController.h"
#include "remote/Sync.h"
#include "shell/SceneController.h"
#include "startup/StartScene.h"
#include "store/ContentDownloader.h"

namespace lv {

void AudioVisualPlayer::Awake() {
    if (!Singleton(this, Instance)) return;
    // The start screen starts the background video once per run through this hook.
    StartScene::PlayDefaultVideo = [] {
        if (Instance) Instance->PlayDefaultVideo();
    };
}

void AudioVisualPlayer::OnDestroy() {
    // A duplicate turned away in Awake must not clear the live instance's hook, hence the
    // comparison.
    if (Instance == this) StartScene::PlayDefaultVideo = nullptr;
    SingletonDestroy(this, Instance);
}

void AudioVisualPlayer::Start() {
    if (SceneManager::GetActiveScene().name == "main") PlayDefaultVideo();
}

void AudioVisualPlayer::LoadAndPlay(const Video& video, std::optional<Audio> audio, std::optional<Audio> guide) {
    auto* vc = VideoController::Instance.Get();
    auto* ac = AudioController::Instance.Get();
    if (!vc || !ac) return;
    // Remote management reports what is played (when it is switched on).
    if (!Sync::IsSyncUnavailable() && Sync::Instance && Sync::CurrentDevice) {
        Device shown = Clone(*Sync::CurrentDevice);
        shown.TherapeuticVideoKey = video.Id;
        shown.TherapeuticAudioKey = audio ? audio->Id : std::nullopt;
        shown.contentCategory = Content_Categories::therapeutic;
        Sync::Instance->PushAction(std::move(shown));
    }

    // Must come before the new state is stored: Stop clears CurrentVideo and CurrentAudio, and
    // cancels a Loading still waiting for the previous choice.
    Stop();
    vc->SetIsTouchRotationActive(true);

    CurrentVideo = video;
    // Scenic videos play silent: all sound comes from the audio channels.
    SetVolumeOf(vc->EventPlayer(), 0);
    vc->PlayVideoFromPath(ContentDownloader::LocalDataPathOrUrl(video), true, video.Watermarked,
                          [this] { BackToMainScene(); });

    CurrentAudio = audio;
    _playingAudio = audio.has_value();
    if (audio) {
        ac->SetTargetChannel(0);
        ac->CurrentPlayer().SetLooping(true);
        ac->PlayFromAbsolutePathOrUrl(ContentDownloader::LocalDataPathOrUrl(*audio), {});
    }

    // The controller's Awake adds only channel 0, so the first use of channel 1 creates it here.
    ac->SetTargetChannel(1);
    if (guide && guide->HasMediaAddress()) {
        CurrentGuide = guide;
        ac->CurrentPlayer().SetLooping(false);
        ac->PlayFromAbsolutePathOrUrl(ContentDownloader::LocalDataPathOrUrl(*guide), {});
    } else {
        CurrentGuide.reset();
        ac->Stop();
        // With no guide the channel's media is closed, so one from an earlier session does not
        // stay loaded.
        ac->CurrentPlayer().CloseMedia();
    }

    SetAudioVolume(Settings::GetFloat(AudioVolumeKey, 1.f));
    SetGuideVolume(Settings::GetFloat(GuideVolumeKey, 1.f));

    StartRoutine(Loading());
    if (SceneController::Instance) SceneController::Instance->LoadScene(Scenes::video);
}

Routine AudioVisualPlayer::Loading() {
    _isLoading = true;
    // LoadAndPlay set the guide volume last, which left channel 1 targeted.
    if (AudioController::Instance) AudioController::Instance->SetTargetChannel(0);
    co_await Until([this] {
        auto* vc = VideoController::Instance.Get();
        auto* ac = AudioController::Instance.Get();
        // The audio player counts only when this session has audio; otherwise the wait could hang
        // on a track nobody requested.
        return vc && ac && vc->EventPlayer().IsOpened() && (!_playingAudio || ac->EventPlayer().IsOpened());
    });
    VideoController::Instance->Play();
    co_await Until([] { return VideoController::Instance && VideoController::Instance->FadeDone(); });
    if (AudioController::Instance) AudioController::Instance->PlayAllChannels();
    _isLoading = false;
}

void AudioVisualPlayer::Play() {
    if (VideoController::Instance) VideoController::Instance->Play();
    if (_playingAudio && AudioController::Instance) AudioController::Instance->PlayAllChannels();
}

void AudioVisualPlayer::Pause() {
    if (VideoController::Instance) VideoController::Instance->Pause();
    if (AudioController::Instance) AudioController::Instance->PauseAllChannels();
}

void AudioVisualPlayer::Stop() {
    // Cancelling first keeps a waiting Loading from starting playback after the stop. A cancelled
    // Loading never reaches its last line, so _isLoading is cleared here.
    StopAllRoutines();
    _isLoading = false;
    CurrentVideo.reset();
    CurrentAudio.reset();
    if (VideoController::Instance) VideoController::Instance->Stop();
    if (AudioController::Instance) AudioController::Instance->StopAllChannels();
}

void AudioVisualPlayer::PlayDefaultVideo() {
    CurrentVideo.reset();
    auto* vc = VideoController::Instance.Get();
    if (!vc) return;
    vc->SetIsTouchRotationActive(false);
    // Passes itself as the callback, so the background video starts again whenever that callback
    // runs.
    vc->PlayStreamingAssetsVideo(_defaultVideo, true, false, [this] { PlayDefaultVideo(); });
}

void AudioVisualPlayer::BackToMainScene() {
    Stop();
    if (VideoController::Instance) VideoController::Instance->Events.clear();
    if (AudioController::Instance) AudioController::Instance->Events.clear();
    if (SceneController::Instance) SceneController::Instance->LoadScene(Scenes::main);
    PlayDefaultVideo();
}

float AudioVisualPlayer::AudioVolume() const {
    auto* ac = AudioController::Instance.Get();
    if (!ac) return 0;
    ac->SetTargetChannel(0);
    // Undoes the scaling of SetAudioVolume: with a maximum of 0.4, a setting of 0.5 is 0.2 on the
    // player and reads back as 0.5. Although const, this getter moves the controller's target to
    // channel 0.
    return GetVolumeOf(ac->CurrentPlayer()) / CurrentMaxAudioVolume();
}

void AudioVisualPlayer::SetAudioVolume(float value) {
    if (auto* ac = AudioController::Instance.Get()) {
        ac->SetTargetChannel(0);
        SetVolumeOf(ac->CurrentPlayer(), CurrentMaxAudioVolume() * value);
    }
    // Saved unscaled, and even without a controller, so that LoadAndPlay can apply it to a later
    // session.
    Settings::SetFloat(AudioVolumeKey, value);
}

float AudioVisualPlayer::GuideVolume() const {
    auto* ac = AudioController::Instance.Get();
    if (!ac) return 0;
    ac->SetTargetChannel(1);
    // The guide has no maximum factor, so the player's volume is the setting itself.
    return GetVolumeOf(ac->CurrentPlayer());
}

void AudioVisualPlayer::SetGuideVolume(float value) {
    if (auto* ac = AudioController::Instance.Get()) {
        ac->SetTargetChannel(1);
        SetVolumeOf(ac->CurrentPlayer(), value);
    }
    Settings::SetFloat(GuideVolumeKey, value);
}

}  // namespace lv
