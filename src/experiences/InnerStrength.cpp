/*
 * Builds three chapters, of which the middle one is a chain of callbacks: an orb appears, a track
 * plays, speech is recorded, another track answers, a click throws the orb, and the next pass
 * begins. The callbacks are tied to a count that changes whenever that chapter starts or ends. A
 * callback left over from an earlier visit finds a different count and does nothing.
 */
#include "experiences/InnerStrength.h"

#include "experiences/SmallOrb.h"
#include "experiences/SpeechRecognition.h"
#include "experiences/SpokenText.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Object.h"
#include "playback/AudioController.h"
#include "playback/VideoController.h"

namespace lv {

namespace {
void SetStereo(StereoPacking packing) {
    if (auto* video = VideoController::Instance.Get()) video->CurrentPlayer().SetStereoPacking(packing);
}
void SetVideoLooping(bool loop) {
    if (auto* video = VideoController::Instance.Get()) video->CurrentPlayer().SetLooping(loop);
}
}  // namespace

void InnerStrength::InitializeChapters() {
    AddNewChapter().OnStarted.AddListener([this] {
        PlayVideo(0, [this] { NextChapter(); });
        PlayMusic();
        if (auto* audio = AudioController::Instance.Get()) {
            audio->SetTargetChannel(0);
            audio->CurrentPlayer().SetLooping(false);
        }
        AtVideoTime(2, [this] { PlayAudio(0, 0); });
    });
    Chapter& two = AddNewChapter();
    two.OnStarted.AddListener([this] {
        // Must come before the first Step below, since Step keeps the count it finds when it is
        // called.
        ++_ritual;
        SetStereo(StereoPacking::TopBottom);
        if (Object* main = _chapterTwo.Main.Get()) main->SetActive(true);
        if (Object* effect = _chapterTwo.FinalEffect.Get()) effect->SetActive(false);
        if (lv::SmallOrb* orb = _chapterTwo.SmallOrb.Get())
            orb->OnExploted = Step([this] {
                if (Animator* ball = _chapterTwo.BigBallAnimator.Get()) ball->SetTrigger("Next");
            });
        SetVideoLooping(true);
        PlayVideo(1);  // the looping backdrop
        // The looping backdrop has no end action, so the chapter moves on from EndRitual after the
        // last pass, or when the chapter is changed from outside.
        StartPass(0);
    });
    two.OnFinished.AddListener([this] { LeaveRitual(); });
    AddNewChapter().OnStarted.AddListener([this] {
        // Drops timed steps still waiting from before. It has to precede AtVideoTime below, or
        // this chapter's own step would be lost too.
        if (auto* video = VideoController::Instance.Get()) video->Events.clear();
        SetVideoLooping(false);
        PlayVideo(2, [this] { NextChapter(); });
        AtVideoTime(2, [this] { PlayAudio(1, 0); });
    });
    SetChapter(0);
}

// Each pass uses three voice tracks: pass 0 plays 2, 3 and 4, pass 4 plays 14, 15 and 16, and
// CloseTrack 17 follows. Tracks 0 and 1 belong to the chapters before and after.
void InnerStrength::StartPass(int i) {
    _pass = i;
    if (i >= Passes) {
        EndRitual();
        return;
    }
    lv::SmallOrb* orb = _chapterTwo.SmallOrb.Get();
    if (orb) {
        if (!_chapterTwo.Colors.empty())
            orb->SetColor(_chapterTwo.Colors[static_cast<size_t>(i) % _chapterTwo.Colors.size()]);
        orb->Show();
    }
    PlayAudio(3 * i + 2, 0, Step([this, i] { AskForStrength(i); }));
}

void InnerStrength::AskForStrength(int i) {
    // A click records; the words go on the orb; the voice answers; a click throws it.
    ListenToSpeech([this, i, ritual = _ritual](const std::string& phrase) {
        // Step wraps only callbacks without arguments, so this one, which takes the phrase,
        // compares the count itself.
        if (ritual != _ritual) return;
        if (lv::SmallOrb* o = _chapterTwo.SmallOrb.Get()) o->SetSpeechText(SpokenText(phrase));
        PlayAudio(3 * i + 3, 0, Step([this, i] {
            ListenToClick(Step([this, i] {
                if (lv::SmallOrb* o = _chapterTwo.SmallOrb.Get()) o->Throw();
                // The next orb comes when the voice has spoken and this one has landed.
                PlayAudio(3 * i + 4, 0, Step([this, i] { StartRoutine(WhenLanded(Step([this, i] { StartPass(i + 1); }))); }));
            }));
        }));
    });
    ListenToClick(Step([] {
        if (SpeechRecognition* speech = SpeechRecognition::Instance.Get()) speech->Record();
    }));
}

// Also goes on when the orb no longer exists, so the ritual cannot hang on a missing orb.
Routine InnerStrength::WhenLanded(std::function<void()> step) {
    co_await Until([this] { return !_chapterTwo.SmallOrb || !_chapterTwo.SmallOrb->IsThrowing(); });
    // A frame for the big ball to take the burst's "Next" before another one comes.
    co_await NextFrame();
    step();
}

void InnerStrength::EndRitual() {
    if (Animator* ball = _chapterTwo.BigBallAnimator.Get()) ball->SetTrigger("Next");
    PlayAudio(CloseTrack, 0, Step([this] { NextChapter(); }));
    // Runs alongside the closing track. If the chapter ends before the 5.5 seconds are over, the
    // effect stays off.
    StartRoutine(After(FinalEffectDelay, Step([this] {
        if (Object* effect = _chapterTwo.FinalEffect.Get()) effect->SetActive(true);
    })));
}

// Ties a callback to the current visit. On the first visit the count is 1; leaving makes it 2, so
// a track that ends afterwards compares 1 with 2 and nothing runs. Coming back makes it 3, which
// keeps the old callbacks dead.
std::function<void()> InnerStrength::Step(std::function<void()> step) {
    return [this, ritual = _ritual, step = std::move(step)] {
        if (ritual == _ritual && step) step();
    };
}

Routine InnerStrength::After(float seconds, std::function<void()> step) {
    co_await Seconds(seconds);
    step();
}

void InnerStrength::LeaveRitual() {
    // Raised first, so that anything the calls below set off already finds its callbacks out of
    // date.
    ++_ritual;
    if (SpeechRecognition* speech = SpeechRecognition::Instance.Get(); speech && speech->IsRecording()) speech->Stop();
    if (Object* main = _chapterTwo.Main.Get()) main->SetActive(false);
    SetStereo(StereoPacking::None);
}

// The packing is set on the shared video player. Leaving in the middle of chapter two does not
// fire OnFinished, so the packing is reset here as well.
void InnerStrength::OnDisable() { SetStereo(StereoPacking::None); }

}  // namespace lv
