/*
 * Builds three chapters: a timed walk, the book ritual and a closing video. The ritual is a chain
 * from Fire1 to Fire6 in which voice tracks, clicks, phrases and delays each lead to the next
 * step. Those callbacks can come late, so Step ties them to the current value of _ritual, which
 * changes whenever chapter 2 starts or ends. The last flight moves on to the closing chapter.
 */
#include "experiences/FirePit.h"

#include "experiences/BookObject.h"
#include "experiences/SpeechRecognition.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/media/SoundSourceComponent.h"
#include "playback/VideoController.h"

namespace lv {

namespace {
void PauseVideo() {
    if (auto* video = VideoController::Instance.Get()) video->Pause();
}
void ResumeVideo() {
    if (auto* video = VideoController::Instance.Get()) video->Play();
}
}  // namespace

void FirePit::InitializeChapters() {
    // Chapter 1, the walk.
    AddNewChapter().OnStarted.AddListener([this] {
        PlayVideo(0, [this] { NextChapter(); });
        PlayMusic();
        // Cleared before the steps below are added; clearing later would remove them.
        if (auto* video = VideoController::Instance.Get()) video->Events.clear();
        AddSoundAt(0, 15, voiceOver);
        AddSoundAt(1, 45, sfx);
        AddSoundAt(2, 100, voiceOver);
        AddSoundAt(3, 108, voiceOver);
        AddSoundAt(4, 195, voiceOver);
        AtVideoTime(265, [this] {
            PauseVideo();
            // The click is awaited as soon as the video pauses, so the user may go on while track
            // 5 is still playing.
            ListenToClick([] { ResumeVideo(); });
            PlayAudio(5, voiceOver);
        });
        AddSoundAt(6, 275, voiceOver);
    });
    // Chapter 2, the book.
    Chapter& two = AddNewChapter();
    two.OnStarted.AddListener([this] { Fire1(); });
    two.OnFinished.AddListener([this] { LeaveRitual(); });
    // Chapter 3, the closing: the last chapter, whose video's end goes back to the menu.
    AddNewChapter().OnStarted.AddListener([this] {
        if (auto* video = VideoController::Instance.Get()) video->Events.clear();
        AtVideoTime(37, [this] {
            PauseVideo();
            // Here the click is awaited only from the track's callback, unlike the pause in
            // chapter 1.
            PlayAudio(13, voiceOver, [this] { ListenToClick([] { ResumeVideo(); }); });
        });
        PlayVideo(1, [this] { NextChapter(); });
    });
    SetChapter(0);
}

void FirePit::AddSoundAt(int audio, float at, int channel, std::function<void()> callback) {
    AtVideoTime(at, [this, audio, channel, callback = std::move(callback)] { PlayAudio(audio, channel, callback); });
}

void FirePit::SetChapterTwoScene() {
    if (auto* video = VideoController::Instance.Get()) video->Stop();
    if (Object* main = _chapterTwo.Main.Get()) main->SetActive(true);
    if (SoundSourceComponent* crackle = _chapterTwo.Crackle.Get()) crackle->Source().Play();
}

std::function<void()> FirePit::Step(std::function<void()> step) {
    // The number is copied when the step is made. A step made in ritual 1 finds 2 after
    // LeaveRitual, so it does nothing; an empty step is skipped too.
    return [this, ritual = _ritual, step = std::move(step)] {
        if (ritual == _ritual && step) step();
    };
}

Routine FirePit::After(float seconds, std::function<void()> step) {
    co_await Seconds(seconds);
    step();
}

void FirePit::RecordPhrase(std::function<void()> then) {
    // The speech listener is set before the click that starts recording, so no phrase can arrive
    // without a receiver.
    ListenToSpeech([this, then = Step(std::move(then))](const std::string& phrase) {
        if (BookObject* book = _chapterTwo.Book.Get()) book->ShowSpeech(phrase);
        then();
    });
    ListenToClick(Step([] {
        if (SpeechRecognition* speech = SpeechRecognition::Instance.Get()) speech->Record();
    }));
}

void FirePit::FlyOnClick(std::function<void()> then) {
    // Wrapped twice: the outer Step guards the click, the inner one guards what follows the wait
    // of FlySeconds, during which the chapter may be left.
    ListenToClick(Step([this, then = Step(std::move(then))] {
        if (BookObject* book = _chapterTwo.Book.Get()) book->FlyPage();
        StartRoutine(After(FlySeconds, then));
    }));
}

void FirePit::Fire1() {
    // Raised before any Step of this run is made, so that they all carry the new number and
    // leftovers of an earlier run stay dead.
    ++_ritual;
    SetChapterTwoScene();
    // The book runs this routine itself, alongside the voice track; the ritual waits for the track
    // and not for the page.
    if (BookObject* book = _chapterTwo.Book.Get()) book->StartRoutine(book->_Open(0, ReleaseText));
    PlayAudio(7, voiceOver, Step([this] { RecordPhrase([this] { Fire2(); }); }));
}

void FirePit::Fire2() {
    PlayAudio(8, voiceOver, Step([this] { FlyOnClick([this] { Fire3(); }); }));
}

void FirePit::Fire3() {
    if (BookObject* book = _chapterTwo.Book.Get()) book->StartRoutine(book->_Respawn(ReadyText));
    PlayAudio(9, voiceOver, Step([this] {
        // This round has an extra track between the phrase and the flight, so Fire4 only has to
        // wait for the click.
        RecordPhrase([this] { PlayAudio(10, voiceOver, Step([this] { Fire4(); })); });
    }));
}

void FirePit::Fire4() { FlyOnClick([this] { Fire5(); }); }

void FirePit::Fire5() {
    if (BookObject* book = _chapterTwo.Book.Get()) book->StartRoutine(book->_Respawn(InviteText));
    PlayAudio(11, voiceOver, Step([this] { RecordPhrase([this] { Fire6(); }); }));
}

void FirePit::Fire6() {
    // The third flight ends the ritual: four seconds after the click the closing chapter follows.
    PlayAudio(12, voiceOver, Step([this] { FlyOnClick([this] { NextChapter(); }); }));
}

void FirePit::LeaveRitual() {
    ++_ritual;  // what chapter 2 still waits for does nothing now
    // Recording may still be running if the chapter is left in the middle of a phrase, so the
    // recogniser and the book are each stopped only if they are recording.
    if (SpeechRecognition* speech = SpeechRecognition::Instance.Get(); speech && speech->IsRecording()) speech->Stop();
    if (BookObject* book = _chapterTwo.Book.Get(); book && book->state == BookObject::State::OPENED_RECORDING)
        book->StopRecord();
    if (Object* main = _chapterTwo.Main.Get()) main->SetActive(false);
}

}  // namespace lv
