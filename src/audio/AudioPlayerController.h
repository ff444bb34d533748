#pragma once
// The full player: the track's picture and title, what plays next, the progress with the
// elapsed and remaining time, play and pause, previous and next, shuffle and loop, and the
// music volume.
#include <string>

#include "data/Audio.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace lv {

class AspectRatioImage;
class Button;
class Slider;
class Text;

class AudioPlayerController : public Component {
public:
    using Audio = FbDatabase::Audio;

    static constexpr const char* PlayingNext = "Playing next: {0}";
    static constexpr const char* Unknown = "???";

    // Set in the layout.
    Handle<Button> playButton, nextButton, backButton, shuffleButton, loopButton, stopButton;
    Handle<Slider> progressSlider, volumeSlider;  // 0 to 1
    Handle<AspectRatioImage> thumbnail;
    Handle<Text> elapsedText, remainingText, titleText, nextText;
    Handle<Text> shuffleIcon, loopIcon;
    Handle<Text> noticeText;  // a track that could not be played; may be missing
    Color selectedColor = Color::White();  // a mode's icon while it is on
    Color offColor = Color::White();       // and while it is off
    bool updatingSlider = false;

    void Play(const Audio& audio, bool loadOnly);
    void Refresh();
    void PlayStopButtonClicked(bool isPlay);
    void NextPreviousButtonClicked(bool isNext);
    void SetLoopButtonState(bool state);
    void SetShuffleButtonState(bool state);

    // "mm:ss" of a position: the minutes within the hour and the seconds, two digits each.
    static std::string FormatTime(double ms);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowThumbnail(const Audio& audio);
    std::string _thumbnailOf;  // the track whose picture is shown
};

}  // namespace lv
