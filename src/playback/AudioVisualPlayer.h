#pragma once
// The one service that plays a scenic experience: a 360-degree video with a music track on
// audio channel 0 and an optional guide voice on channel 1, the two user volumes, the
// loading phase, the main menu's background video and the way back to the main menu.
#include <optional>
#include <string>

#include "data/Audio.h"
#include "data/Video.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/media/MediaPlayer.h"

namespace lv {

class AudioVisualPlayer : public Component {
public:
    using Video = FbDatabase::Video;
    using Audio = FbDatabase::Audio;

    static inline Handle<AudioVisualPlayer> Instance;

    static constexpr const char* AudioVolumeKey = "AudioVolume";
    static constexpr const char* GuideVolumeKey = "GuideVolume";
    static constexpr float MaxAudioVolume = 0.6f;           // music ceiling without a guide
    static constexpr float MaxAudioVolumeWithGuide = 0.4f;  // music ceiling under a guide

    // File of the media folder played behind the main menu (layout setting).
    std::string _defaultVideo = "MainMenu.mp4";

    std::optional<Video> CurrentVideo;
    std::optional<Audio> CurrentAudio;
    std::optional<Audio> CurrentGuide;
    bool IsLoading() const { return _isLoading; }
    bool PlayingAudio() const { return _playingAudio; }

    // Stops what plays, opens the video and the tracks paused, applies the stored volumes,
    // starts loading and switches to the video scene.
    void LoadAndPlay(const Video& video, std::optional<Audio> audio, std::optional<Audio> guide);
    void Play();
    void Pause();
    void Stop();
    void PlayDefaultVideo();
    void BackToMainScene();

    // Music volume as a share of the current ceiling; reading or writing targets channel 0.
    float AudioVolume() const;
    void SetAudioVolume(float value);
    // Gain of channel 1 (made when missing); reading or writing targets channel 1.
    float GuideVolume() const;
    void SetGuideVolume(float value);
    float CurrentMaxAudioVolume() const { return CurrentGuide ? MaxAudioVolumeWithGuide : MaxAudioVolume; }

    static float GetVolumeOf(const MediaPlayer& player) { return player.Volume(); }
    static void SetVolumeOf(MediaPlayer& player, float volume) { player.SetVolume(volume); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine Loading();

    bool _isLoading = false;
    bool _playingAudio = false;
};

}  // namespace lv
