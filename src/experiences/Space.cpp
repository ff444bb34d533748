/*
 * Sets up seven chapters for InteractivePrefab to run. The first is timed by its voice track:
 * marks on the audio ask for the pain, show the scanner, change it and take it away, and the last
 * mark leads on to the next chapter. The other six come from a table and go on when their video
 * calls back. _asking ties the question to its answer: it is true from AskForPain until the first
 * phrase or the end of the chapter.
 */
#include "experiences/Space.h"

#include "experiences/SpeechRecognition.h"
#include "experiences/SpokenText.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"
#include "playback/AudioController.h"
#include "playback/VideoController.h"

namespace lv {

namespace {
void SetVideoLooping(bool loop) {
    if (auto* video = VideoController::Instance.Get()) video->CurrentPlayer().SetLooping(loop);
}
}  // namespace

void Space::InitializeChapters() {
    Chapter& one = AddNewChapter();
    one.OnStarted.AddListener([this] {
        if (Object* main = _chapterOne.MainObject.Get()) main->SetActive(true);
        ShowPainLabel(false);
        if (Animator* scanner = _chapterOne.Scanner.Get()) scanner->GetObject()->SetActive(false);
        SetVideoLooping(true);
        PlayVideo(0);  // the looping backdrop
        PlayMusic();
        // The function given here does nothing; the ScanEndAt mark moves the chapter on, 3 seconds
        // after second 250 of the track.
        AtVideoTime(2, [this] { PlayAudio(0, 0, [] {}); });
        AtAudioTime(AskAt, [this] { AskForPain(); });
        AtAudioTime(ScanAt, [this] {
            ShowPainLabel(false);
            if (Animator* scanner = _chapterOne.Scanner.Get()) scanner->GetObject()->SetActive(true);
        });
        AtAudioTime(ChangeAt, [this] {
            if (Animator* scanner = _chapterOne.Scanner.Get()) scanner->SetTrigger("Change");
        });
        AtAudioTime(ScanEndAt, [this] {
            if (Animator* scanner = _chapterOne.Scanner.Get()) scanner->GetObject()->SetActive(false);
            Later(3, [this] { NextChapter(); });
        });
    });
    one.OnFinished.AddListener([this] {
        // _asking is cleared before Stop, so a phrase that Stop might still bring out finds the
        // question closed and does not start the voice again.
        if (_asking) {
            _asking = false;
            if (SpeechRecognition* speech = SpeechRecognition::Instance.Get(); speech && speech->IsRecording()) speech->Stop();
        }
        if (Object* main = _chapterOne.MainObject.Get()) main->SetActive(false);
    });
    // Chapters 2 to 7: a video each, some with a voice track a while after the start.
    struct Step {
        int video;
        int voice;  // -1: none
        float delay;
    };
    const Step steps[] = {{1, 1, 20}, {2, 2, 10}, {3, 3, 10}, {4, -1, 0}, {5, 4, 3}, {6, -1, 0}};
    // Each step is captured by value, since the table is gone by the time a chapter starts. {1, 1,
    // 20} plays video 1 and, 20 seconds later, voice track 1. Looping goes off with video 1 and is
    // left alone by the later steps.
    for (const Step s : steps)
        AddNewChapter().OnStarted.AddListener([this, s] {
            if (s.video == 1) SetVideoLooping(false);
            PlayVideo(s.video, [this] { NextChapter(); });
            if (s.voice >= 0) Later(s.delay, [this, voice = s.voice] { PlayAudio(voice, 0); });
        });
    SetChapter(0);
}

void Space::AskForPain() {
    auto* audio = AudioController::Instance.Get();
    if (audio) {
        // The channel is chosen again before each Pause and Play, as other code may have pointed
        // the controller elsewhere. While track 0 is paused its marks wait too, so the scan at 86
        // cannot come before the answer.
        audio->SetTargetChannel(0);
        audio->Pause();
    }
    // Set before listening and recording begin, so even an answer that comes at once is accepted.
    // Taking the first phrase clears it, and later ones are dropped.
    _asking = true;
    ListenToSpeech([this](const std::string& phrase) {
        if (!_asking) return;  // the chapter was left meanwhile
        _asking = false;
        if (SpeechRecognition* speech = SpeechRecognition::Instance.Get()) speech->Stop();
        if (auto* a = AudioController::Instance.Get()) {
            a->SetTargetChannel(0);
            a->Play();
        }
        if (Text* pain = _chapterOne.Pain.Get()) pain->SetText(SpokenText(phrase));
        ShowPainLabel(true);
    });
    if (SpeechRecognition* speech = SpeechRecognition::Instance.Get()) speech->Record();
}

void Space::ShowPainLabel(bool shown) {
    if (Text* pain = _chapterOne.Pain.Get())
        if (Object* label = pain->GetObject()->Parent()) label->SetActive(shown);
}

// The chapter is noted now and compared when the time is up. A voice due after 20 seconds stays
// silent if the user has moved to another chapter at 12.
void Space::Later(float seconds, std::function<void()> step) { StartRoutine(After(seconds, SelectedIndex(), std::move(step))); }

// The parameters are taken by value because they must live on in the coroutine across the wait.
Routine Space::After(float seconds, int chapter, std::function<void()> step) {
    co_await Seconds(seconds);
    if (chapter == SelectedIndex()) step();
}

}  // namespace lv
