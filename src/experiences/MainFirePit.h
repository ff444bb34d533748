#pragma once
// The fire ceremony walk's controller: it lives across the walk's three scenes (the forest
// walk, the fire pit, the walk home), holds the stage state, the black sphere that fades
// the view in and out, the music, voice-over and sound-effect sources and the small timer
// text; it starts the walk as soon as it starts, and ends it back in the main scene.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"
#include "platform/engine/Scene.h"

namespace lv {

class MediaPlayerComponent;
class Object;
class SoundSourceComponent;
class SphereRenderer;
class Text;

class MainFirePit : public Component {
public:
    enum class State : int { IDLE = 0, WALKING = 1, FIREPIT = 2, FINISHED = 3 };
    static constexpr const char* SCENE_WALKING = "ForestWalk";
    static constexpr const char* SCENE_FIREPIT = "FirePit";
    static constexpr const char* SCENE_FINISH = "Finish";

    static inline Handle<MainFirePit> Instance;

    // Layout references: the black sphere around the viewer (its opacity is 1 − the fade
    // value), the three sources, the timer's label and time, the hint shown while the walk
    // waits for a tap, and the message shown when the walk cannot go on.
    Handle<SphereRenderer> blackSphere;
    Handle<MediaPlayerComponent> music;
    Handle<SoundSourceComponent> voiceover;
    Handle<SoundSourceComponent> sfx;
    Handle<Text> debugText, debugTimerText;
    Handle<Object> tapHint;
    Handle<Text> tapHintText;
    Handle<Object> faultPanel;
    Handle<Text> faultText;
    float musicVolume = 0.35f;

    State state = State::IDLE;
    float debugTimer = 0;
    bool doDebugTimer = false, doVideoTimer = false;

    // Raised when a fade-in or a fade-out completes.
    Listeners<> OnFadeIn, OnFadeOut;

    void SetState(State newState);
    // Stops a running fade-in and fade-out, then sets the value (1: the scene shows, 0: black).
    void SetFadeValue(float visibleFade);
    float FadeValue() const { return _fade; }
    // Seconds from now; a new fade of a kind stops the running one of that kind.
    void FadeIn(float startTimeFromNow, float endTimeFromNow);
    void FadeOut(float startTimeFromNow, float endTimeFromNow);
    void FadeMusic(float targetVolume, float fadeDuration);
    void PlayVoiceover(const std::string& resourceClipName);
    float GetVoiceoverSeconds(const std::string& p_resouceClipName) const;
    void PlaySFX(const std::string& resourceClipName);
    void SetVideoTimerText(const std::string& txt);
    void SetDebugTimerText(const std::string& txt);
    void HideTimerText();
    // The stage's video clock, shown while the video timer is on.
    void ShowVideoTime(float seconds);
    // The hint while a stage waits for a tap ("" hides it).
    void ShowTapHint(const std::string& text);
    // The walk cannot go on (a video of it is missing): the message shows, back leaves.
    void ShowFault(const std::string& message);
    bool HasFault() const { return _fault; }

    // The back key during the walk: a pop-up closes; else (or at once after a fault) asks
    // whether to leave.
    void Back();
    // Ends the walk: everything it plays stops, the controller goes, the main scene returns.
    void ReturnToMain();

    // "mm:ss" of whole seconds.
    static std::string TimeText(float seconds);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(SceneInfo scene);
    void ApplyFade(float value);
    Routine FadingIn(float start, float end);
    Routine FadingOut(float start, float end);
    Routine FadingMusic(float target, float duration);

    float _fade = 1;
    bool _fault = false;
    RoutineId _fadeIn, _fadeOut, _musicFade;
};

}  // namespace lv
