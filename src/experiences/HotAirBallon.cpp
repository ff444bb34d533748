/*
 * Registers three chapters and starts the first. The end of each video moves the ride on through
 * NextChapter; the voice tracks have no end action and never decide the pace.
 */
#include "experiences/HotAirBallon.h"

#include "playback/AudioController.h"

namespace lv {

void HotAirBallon::InitializeChapters() {
    AddNewChapter().OnStarted.AddListener([this] {
        PlayVideo(0, [this] { NextChapter(); });
        PlayMusic();
        if (auto* audio = AudioController::Instance.Get()) {
            // PlayMusic leaves channel 1 selected, so without this the music would lose its
            // looping.
            audio->SetTargetChannel(0);
            audio->CurrentPlayer().SetLooping(false);
        }
        AtVideoTime(2, [this] { PlayAudio(0, 0); });
    });
    AddNewChapter().OnStarted.AddListener([this] {
        PlayVideo(1, [this] { NextChapter(); });
        AtVideoTime(0, [this] { PlayAudio(1, 0); });
    });
    // The last chapter: the end of its video returns to the main scene.
    AddNewChapter().OnStarted.AddListener([this] {
        PlayVideo(2, [this] { NextChapter(); });
        AtVideoTime(2, [this] { PlayAudio(2, 0); });
    });
    SetChapter(0);
}

}  // namespace lv
