#pragma once
// A walk stage of the fire ceremony: plays the stage's video on its own player, fades it in
// at the start and out before the end, sounds the voice-overs and effects of its schedule
// at their video times, and pauses at set voice-overs until the user taps. A single tap
// pauses and resumes the walk. With isDoubleTapSkipActive (development) a double tap skips
// to the next voice-over and a double back press goes back one.
#include <map>
#include <string>
#include <vector>

#include "experiences/TapGate.h"
#include "experiences/Voiceover.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/media/MediaPlayer.h"

namespace lv {

class MediaPlayerComponent;

class VideoWalk : public Component {
public:
    // Layout settings: the stage's player and its media.
    Handle<MediaPlayerComponent> player;
    MediaPathType mediaLocation = MediaPathType::AbsolutePathOrUrl;
    std::string mediaPath;
    int FADEIN_TIME = 3000;           // ms
    int FADEOUT_START_OFFSET = 3000;  // ms before the end
    int FADEOUT_TIME = 3000;          // ms
    float DOUBLE_TAP_TIME = 0.5f;     // s
    bool isDoubleTapSkipActive = false;
    // The schedule, in ascending time order.
    std::vector<Voiceover> voiceovers;

    bool fadeOutTriggered = false;
    bool endTriggered = false;
    bool waitingTapToResume = false;
    bool inputPaused = false;
    float inputLastTapTime = 0;   // app time; 0: none
    float inputLastBackTime = 0;  // app time; 0: none
    int lastTriggeredVO = -1;
    std::vector<int> pauseIDList;
    // Clips that sound at most once in the run.
    std::map<std::string, bool> dontRepeatVoiceTrackDictionary{{"Fire Ceremony Part 18", false},
                                                               {"Fire Ceremony Part 5_TakeAMomentToLookBack_new", false}};

    // Pauses at pause point `p_id` (once per stage) until the next tap.
    void PauseAndWaitUserTapToContinue(int p_id);

protected:
    void Start() override;
    void Update() override;
    virtual void MyVideoEnd();
    virtual void TriggerVoiceover(const Voiceover& vo);
    MediaPlayer* Player() const;

private:
    Routine LoadWatcher();
    Routine FinishWatcher();
    void PlayingStep();
    void SkipGestures(float now);
    void ResetTaps();
    bool CheckMedia();

    float _pendingTapAt = 0;  // a single tap waiting to see whether a second one follows
    TapGate _taps;
};

}  // namespace lv
