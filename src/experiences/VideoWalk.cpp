/*
 * Plays the video of one part of the walk and hangs fades, voice-overs and pauses on its clock.
 * Start opens the media and sets off two routines, one waiting for it to open and one for its end.
 * Update then reads the taps once a frame and runs PlayingStep, which handles the gestures first
 * and, unless paused, the fade-out and the voice-overs due. lastTriggeredVO is the place reached
 * in voiceovers; the skip gestures seek the video and leave it to PlayingStep to sound what is due
 * there.
 */
#include "experiences/VideoWalk.h"

#include <algorithm>
#include <filesystem>

#include "experiences/MainFirePit.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/media/MediaPlayerComponent.h"
#include "platform/xr/Input.h"

namespace lv {

namespace {
constexpr const char* kPaused = "Paused. Tap to go on.";
constexpr const char* kTapToContinue = "Tap when you are ready to go on.";
}  // namespace

MediaPlayer* VideoWalk::Player() const { return player ? &player->Player() : nullptr; }

// Zero means "no tap noted": the gesture code tests these times with > 0.
void VideoWalk::ResetTaps() {
    inputLastTapTime = 0;
    inputLastBackTime = 0;
    inputPaused = false;
    _pendingTapAt = 0;
}

bool VideoWalk::CheckMedia() {
    // A web address is not looked for on disk; an empty path fails either way.
    const bool address = mediaPath.rfind("http://", 0) == 0 || mediaPath.rfind("https://", 0) == 0;
    const std::string full = MediaPlayer::ResolvePath(mediaLocation, mediaPath);
    // With an error code is_regular_file returns false on a failed lookup, where the other
    // overload would throw.
    std::error_code ec;
    if (!mediaPath.empty() && (address || std::filesystem::is_regular_file(full, ec))) return true;
    Log::Error("fire ceremony: the stage video '{}' is missing", full);
    if (MainFirePit* c = MainFirePit::Instance.Get())
        c->ShowFault("Part of this experience is missing: the video of this part of the walk. Download it again, or "
                     "choose another experience.");
    return false;
}

void VideoWalk::Start() {
    if (MainFirePit* c = MainFirePit::Instance.Get()) c->SetFadeValue(0);
    ResetTaps();
    if (MediaPlayer* p = Player()) {
        if (CheckMedia()) p->OpenMedia(mediaLocation, mediaPath, true);
        p->Events.Add(this, this, [self = Handle<VideoWalk>(this)](MediaPlayer*, MediaEvent e, int) {
            if (e != MediaEvent::Error) return;
            if (MainFirePit* c = MainFirePit::Instance.Get())
                c->ShowFault("Part of this experience cannot be played. Download it again, or choose another experience.");
        });
    }
    StartRoutine(LoadWatcher());
    StartRoutine(FinishWatcher());
}

Routine VideoWalk::LoadWatcher() {
    // The player is asked for anew at each check, so the wait also covers a player that is not
    // there yet.
    co_await Until([this] { return Player() && Player()->IsOpened(); });
    fadeOutTriggered = false;
    endTriggered = false;
    if (MainFirePit* c = MainFirePit::Instance.Get()) c->FadeIn(0, static_cast<float>(FADEIN_TIME) / 1000.f);
    // -1 stands for no entry triggered, so the first one looked at is 0.
    lastTriggeredVO = -1;
}

Routine VideoWalk::FinishWatcher() {
    co_await Until([this] { return Player() && Player()->IsFinished(); });
    if (endTriggered) co_return;
    endTriggered = true;
    MyVideoEnd();
}

void VideoWalk::MyVideoEnd() {
    if (MainFirePit* c = MainFirePit::Instance.Get()) c->SetFadeValue(0);
}

void VideoWalk::Update() {
    _taps.Poll();
    MediaPlayer* p = Player();
    if (!p) return;
    // A walk paused by a tap must still get here, or the tap that resumes it would go unseen.
    if (MainFirePit::Instance && (p->IsPlaying() || inputPaused)) PlayingStep();
    // Comes after PlayingStep on purpose: resumed before it, the video would be playing already
    // and the same tap could pause it again.
    if (waitingTapToResume && _taps.Tapped()) {
        p->Play();
        waitingTapToResume = false;
        if (MainFirePit* c = MainFirePit::Instance.Get()) c->ShowTapHint("");
    }
}

// Update calls this only with a player and a MainFirePit present, so neither is checked here.
void VideoWalk::PlayingStep() {
    MediaPlayer& p = *Player();
    MainFirePit* c = MainFirePit::Instance.Get();
    const float now = Time::time();
    if (isDoubleTapSkipActive) SkipGestures(now);
    else if (_taps.Tapped()) {
        // A tap pauses the walk, the next one goes on.
        inputPaused = !inputPaused;
        if (inputPaused) p.Pause();
        else p.Play();
        c->ShowTapHint(inputPaused ? kPaused : "");
    }
    if (inputPaused) return;

    const double ms = p.CurrentTimeMs(), duration = p.DurationMs();
    // A duration of 0 is left out, since any time would lie past 0 - FADEOUT_START_OFFSET and the
    // fade would start at once.
    if (!fadeOutTriggered && duration > 0 && ms >= duration - FADEOUT_START_OFFSET) {
        fadeOutTriggered = true;
        c->FadeOut(0, static_cast<float>(FADEOUT_TIME) / 1000.f);
    }
    const float t = static_cast<float>(ms / 1000.0);
    // The entries must be in order of time, as the search stops at the first one not yet due. With
    // entries at 10, 20 and 30 and t = 25 after a jump, the place moves from -1 to 1 and the one
    // at 20 sounds; the one at 10 is passed over.
    const Voiceover* candidate = nullptr;
    // After a jump several entries may be due: only the last of them sounds.
    while (lastTriggeredVO + 1 < static_cast<int>(voiceovers.size()) &&
           t >= voiceovers[static_cast<size_t>(lastTriggeredVO + 1)].videoTimeSeconds) {
        candidate = &voiceovers[static_cast<size_t>(lastTriggeredVO + 1)];
        ++lastTriggeredVO;
    }
    if (candidate) {
        Log::Info("Triggering VO, type: {} clip: {} at: {}", static_cast<int>(candidate->type), candidate->resourcesClip, t);
        TriggerVoiceover(*candidate);
    }
    c->ShowVideoTime(t);
}

// Works out single and double presses by time. A first tap is only noted, since a second within
// DOUBLE_TAP_TIME turns it into a jump forward; a single tap therefore takes effect after that
// delay.
void VideoWalk::SkipGestures(float now) {
    MediaPlayer& p = *Player();
    if (_taps.Tapped()) {
        if (inputLastTapTime > 0 && now - inputLastTapTime <= DOUBLE_TAP_TIME) {
            const int next = lastTriggeredVO + 1;
            // Lands 0.1 seconds early so that the entry then comes due in the normal way: one at
            // 42 seconds gives a seek to 41,900 ms.
            if (next < static_cast<int>(voiceovers.size()))
                p.Seek((voiceovers[static_cast<size_t>(next)].videoTimeSeconds - 0.1) * 1000.0);
            else
                p.Seek(std::max(0.0, p.DurationMs() - FADEOUT_START_OFFSET - 1000.0));  // just before the fade-out
            inputLastTapTime = 0;
            // The pending tap is dropped, or the pair would also pause the walk.
            _pendingTapAt = 0;
        } else {
            inputLastTapTime = now;
            _pendingTapAt = now;
        }
    }
    // A tap that no second one followed within the time pauses or resumes the walk.
    if (_pendingTapAt > 0 && now - _pendingTapAt > DOUBLE_TAP_TIME) {
        _pendingTapAt = 0;
        inputPaused = !inputPaused;
        if (inputPaused) p.Pause();
        else p.Play();
        if (MainFirePit* c = MainFirePit::Instance.Get()) c->ShowTapHint(inputPaused ? kPaused : "");
    }
    if (Input::GetKeyUp(Key::Escape)) {
        if (inputLastBackTime > 0 && now - inputLastBackTime <= DOUBLE_TAP_TIME) {
            // Goes back to the entry before the last one triggered. With lastTriggeredVO at 3 and
            // entry 2 at 40 seconds, the seek is to 39,000 ms, and the -1 makes PlayingStep count
            // from the first entry again. At 0 or -1 there is no earlier entry, so the video goes
            // to its start.
            if (lastTriggeredVO > 0) {
                p.Seek((voiceovers[static_cast<size_t>(lastTriggeredVO - 1)].videoTimeSeconds - 1.0) * 1000.0);
                lastTriggeredVO = -1;
            } else {
                p.Seek(0);
            }
            inputLastBackTime = 0;
        } else {
            inputLastBackTime = now;
        }
    }
}

void VideoWalk::TriggerVoiceover(const Voiceover& vo) {
    Log::Info(" Playe Audio : {}", vo.resourcesClip);
    // Only clips listed in the dictionary are held to one playing: the first trigger turns their
    // value to true and later ones return here. A clip not listed sounds each time it comes due,
    // for instance after a jump back.
    if (auto it = dontRepeatVoiceTrackDictionary.find(vo.resourcesClip); it != dontRepeatVoiceTrackDictionary.end()) {
        if (it->second) return;
        it->second = true;
    }
    Log::Info(" Audio Type : {}", static_cast<int>(vo.type));
    MainFirePit* c = MainFirePit::Instance.Get();
    if (!c) return;
    if (vo.type == Voiceover::TYPE::SFX) c->PlaySFX(vo.resourcesClip);
    else c->PlayVoiceover(vo.resourcesClip);
}

void VideoWalk::PauseAndWaitUserTapToContinue(int p_id) {
    // Each id stops the walk once; reaching the same point again after a jump back does not.
    if (std::find(pauseIDList.begin(), pauseIDList.end(), p_id) != pauseIDList.end()) return;
    pauseIDList.push_back(p_id);
    // Clearing inputPaused matters: with the video paused as well, Update then skips PlayingStep,
    // and the next tap goes to the waitingTapToResume branch alone.
    ResetTaps();
    if (MediaPlayer* p = Player(); p && p->IsPlaying()) p->Pause();
    waitingTapToResume = true;
    if (MainFirePit* c = MainFirePit::Instance.Get()) c->ShowTapHint(kTapToContinue);
}

}  // namespace lv
