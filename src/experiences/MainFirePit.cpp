/*
 * Runs a walk that spans three scenes from one object kept alive across scene loads. SetState
 * records the stage and loads its scene; once that scene is reported loaded, OnSceneLoaded sets or
 * hides the timer label. Fades are routines that step one shared value frame by frame through
 * ApplyFade, which turns it into the opacity of a black sphere, and listeners hear when a fade
 * completes. Back decides whether to ask before leaving, and ReturnToMain stops sound and routines
 * before it gives the object up.
 */
#include "experiences/MainFirePit.h"

#include <cmath>

#include "data/Database.h"
#include "experiences/InteractiveLoader.h"
#include "input/InputController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/Time.h"
#include "platform/media/MediaPlayerComponent.h"
#include "platform/media/Microphone.h"
#include "platform/media/SoundResources.h"
#include "platform/media/SoundSourceComponent.h"
#include "platform/render/SceneRenderers.h"
#include "platform/ui/Text.h"
#include "platform/xr/Input.h"
#include "platform/xr/XrDevice.h"
#include "playback/AudioVisualPlayer.h"
#include "shell/PopUpController.h"
#include "store/ContentDownloader.h"

namespace lv {

namespace {
// Null is allowed, so a layout reference that is not set is simply skipped.
void Show(Object* o, bool shown) {
    if (o) o->SetActive(shown);
}
template <class T> Object* ObjectOf(const Handle<T>& h) { return h ? h->GetObject() : nullptr; }
}  // namespace

// Fractions are cut off, negatives become 0 and minutes run on past an hour: 125.9 gives 02:05 and
// 3600 gives 60:00.
std::string MainFirePit::TimeText(float seconds) {
    const int whole = std::max(0, static_cast<int>(seconds));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", whole / 60, whole % 60);
    return buf;
}

void MainFirePit::Awake() {
    // The recording permission is the platform's; the fire ceremony only reads it.
    Log::Info("fire ceremony: microphone permission {}", Microphone::HasPermission() ? "granted" : "refused");
    if (!Singleton(this, Instance)) return;
    // The whole root is kept, because each SetState loads another scene and the sources and
    // routines must outlast it.
    GetObject()->Root()->DontDestroyOnLoad();
    ApplyFade(_fade);
    Show(tapHint.Get(), false);
    Show(faultPanel.Get(), false);
}

void MainFirePit::Start() {
    // Subscribed before SetState below loads the first scene, so that its loaded event is heard.
    SceneManager::sceneLoaded.Add(this, &MainFirePit::OnSceneLoaded);
    InputController::OnEscape.Add(this, &MainFirePit::Back);
    // The music chosen with the walk plays under all of it.
    const std::string id = InteractiveLoader::SelectedAudioId();
    // The catalogue may answer after the walk has ended, so the callback holds a handle and gives
    // up when the controller or its music player is gone.
    Database::GetExperiences([self = Handle<MainFirePit>(this), id](const FbDatabase::Experiences& catalogue) {
        MainFirePit* me = self.Get();
        MediaPlayerComponent* player = me ? me->music.Get() : nullptr;
        if (!player) return;
        for (const FbDatabase::Audio* a : catalogue.Audios())
            if (a && a->Id == id) {
                // Looping and volume are set before the open, so the track has them from its first
                // sound. The first entry with the id wins.
                player->Player().SetLooping(true);
                player->Player().SetVolume(me->musicVolume);
                player->Player().OpenMedia(MediaPathType::AbsolutePathOrUrl, ContentDownloader::LocalDataPathOrUrl(*a), true);
                return;
            }
        Log::Warning("fire ceremony: no music track '{}'", id);
    });
    SetState(State::WALKING);
}

void MainFirePit::OnDestroy() {
    SceneManager::sceneLoaded.Remove(this, &MainFirePit::OnSceneLoaded);
    InputController::OnEscape.Remove(this, &MainFirePit::Back);
    SingletonDestroy(this, Instance);
}

void MainFirePit::Update() {
    if (doDebugTimer) {
        debugTimer += Time::DeltaTime();
        if (Text* t = debugTimerText.Get()) t->SetText(TimeText(debugTimer));
    }
    // In development, S jumps to the fire pit and F to the last stage without playing through the
    // walk.
    if (XrDevice::IsDevelopment()) {
        if (Input::GetKeyDown(Key::S)) SetState(State::FIREPIT);
        if (Input::GetKeyDown(Key::F)) SetState(State::FINISHED);
    }
}

void MainFirePit::SetState(State newState) {
    // Set before the load, because OnSceneLoaded compares this state with the name of the arriving
    // scene.
    state = newState;
    Log::Info("fire ceremony: state {}", static_cast<int>(newState));
    switch (newState) {
        case State::WALKING: SceneManager::LoadScene(SCENE_WALKING); break;
        case State::FIREPIT: SceneManager::LoadScene(SCENE_FIREPIT); break;
        case State::FINISHED: SceneManager::LoadScene(SCENE_FINISH); break;
        case State::IDLE: break;
    }
}

void MainFirePit::OnSceneLoaded(SceneInfo scene) {
    // Stage and scene name must both match, so a scene that arrives after the stage has moved on
    // changes no text.
    if (state == State::WALKING && scene.name == SCENE_WALKING) SetVideoTimerText("SCENE_INTRO");
    else if (state == State::FIREPIT && scene.name == SCENE_FIREPIT) HideTimerText();
    else if (state == State::FINISHED && scene.name == SCENE_FINISH) SetVideoTimerText("SCENE_OUTRO");
}

// ---- fades ----

void MainFirePit::ApplyFade(float value) {
    _fade = Clamp01(value);
    if (SphereRenderer* sphere = blackSphere.Get()) {
        // Opacity is the reverse of the fade value: 0.25 gives alpha 0.75. At 1 the sphere would
        // be fully transparent, so it is switched off instead.
        sphere->material.color = {0, 0, 0, 1 - _fade};
        sphere->GetObject()->SetActive(_fade < 1);
    }
}

void MainFirePit::SetFadeValue(float visibleFade) {
    // Both fades stop first; a running one would overwrite the new value on its next frame.
    StopRoutine(_fadeIn);
    StopRoutine(_fadeOut);
    _fadeIn = _fadeOut = {};
    ApplyFade(visibleFade);
}

void MainFirePit::FadeIn(float startTimeFromNow, float endTimeFromNow) {
    // Replaces only a running fade-in. A fade-out in progress goes on writing the same value;
    // SetFadeValue is the call that ends both.
    StopRoutine(_fadeIn);
    _fadeIn = {};
    _fadeIn = StartRoutine(FadingIn(startTimeFromNow, endTimeFromNow));
}

void MainFirePit::FadeOut(float startTimeFromNow, float endTimeFromNow) {
    StopRoutine(_fadeOut);
    _fadeOut = {};
    _fadeOut = StartRoutine(FadingOut(startTimeFromNow, endTimeFromNow));
}

Routine MainFirePit::FadingIn(float start, float end) {
    // Times that make no sense end the routine here: the view stays as it is and OnFadeIn is not
    // raised.
    if (start < 0 || end < 0 || end < start) co_return;
    if (start > 0) co_await Seconds(start);
    const float d = end - start;
    float elapsed = 0;
    for (;;) {
        // Tested before the division below, so a fade of zero length goes straight to 1 and never
        // divides by zero.
        if (elapsed >= d) {
            ApplyFade(1);
            // Cleared before the listeners run, so a fade-in started by one of them keeps its own
            // id and does not stop this routine while it is still running.
            _fadeIn = {};
            OnFadeIn.Invoke();
            co_return;
        }
        ApplyFade(elapsed / d);
        co_await NextFrame();
        elapsed += Time::DeltaTime();
    }
}

// Both times count from the call: with 2 and 5 the view stays for 2 seconds, then darkens over 3,
// and 1.5 seconds into that the value is 0.5.
Routine MainFirePit::FadingOut(float start, float end) {
    if (start < 0 || end < 0) {
        Log::Error("FADEOUT startTime or endTime negative");
        co_return;
    }
    if (start > end) {
        Log::Error("FADEOUT startTime > endTime");
        co_return;
    }
    Log::Info("FADEOUT waiting");
    // Even without a delay one frame passes before the first step, unlike in FadingIn.
    if (start > 0) co_await Seconds(start);
    else co_await NextFrame();
    Log::Info("FADEOUT started");
    const float d = end - start;
    float elapsed = 0;
    for (;;) {
        if (elapsed >= d) {
            ApplyFade(0);
            Log::Info("FADEOUT completed");
            _fadeOut = {};
            OnFadeOut.Invoke();
            co_return;
        }
        ApplyFade(1 - elapsed / d);
        co_await NextFrame();
        elapsed += Time::DeltaTime();
    }
}

void MainFirePit::FadeMusic(float targetVolume, float fadeDuration) {
    StopRoutine(_musicFade);
    _musicFade = StartRoutine(FadingMusic(targetVolume, fadeDuration));
}

Routine MainFirePit::FadingMusic(float target, float duration) {
    MediaPlayerComponent* player = music.Get();
    if (!player) co_return;
    // Starting from the current volume lets a fade that replaces another carry on without a jump.
    const float from = player->Player().Volume();
    Log::Info("FADEMUSIC vol: {} to: {} in: {}s", from, target, duration);
    float elapsed = 0;
    for (;;) {
        if (elapsed >= duration) {
            Log::Info("FADEMUSIC completed vol:{}", player->Player().Volume());
            co_return;
        }
        // From 0.35 to 0 over 2 seconds, the volume after 0.5 seconds is 0.2625.
        player->Player().SetVolume(LerpF(from, target, duration > 0 ? elapsed / duration : 1));
        co_await NextFrame();
        elapsed += Time::DeltaTime();
        // Fetched again after each wait, since the player can be destroyed between frames.
        player = music.Get();
        if (!player) co_return;
    }
}

// ---- sounds ----

void MainFirePit::PlayVoiceover(const std::string& resourceClipName) {
    Log::Info("{}", resourceClipName);
    if (SoundSourceComponent* source = voiceover.Get()) source->PlayClip(SoundResources::Load("VO_new/" + resourceClipName));
}

float MainFirePit::GetVoiceoverSeconds(const std::string& p_resouceClipName) const {
    const SoundClipPtr clip = SoundResources::Load("VO_new/" + p_resouceClipName);
    // A clip that cannot be loaded counts as 0 seconds, so a caller that waits for this length
    // does not wait at all.
    return clip ? clip->LengthSeconds() : 0.f;
}

void MainFirePit::PlaySFX(const std::string& resourceClipName) {
    Log::Info(" SFX: {}", resourceClipName);
    if (SoundSourceComponent* source = sfx.Get()) source->PlayClip(SoundResources::Load("SFX/" + resourceClipName));
}

// ---- texts ----

void MainFirePit::SetVideoTimerText(const std::string& txt) {
    // The two timer modes share one pair of texts, so turning one on turns the other off. In this
    // mode the time moves only through ShowVideoTime.
    doVideoTimer = true;
    doDebugTimer = false;
    Show(ObjectOf(debugText), true);
    Show(ObjectOf(debugTimerText), true);
    if (Text* t = debugText.Get()) t->SetText(txt);
    if (Text* t = debugTimerText.Get()) t->SetText("00:00");
}

void MainFirePit::SetDebugTimerText(const std::string& txt) {
    // In this mode Update counts the frames' time itself, from the 0 set below.
    doDebugTimer = true;
    doVideoTimer = false;
    Show(ObjectOf(debugText), true);
    Show(ObjectOf(debugTimerText), true);
    if (Text* t = debugText.Get()) t->SetText(txt);
    if (Text* t = debugTimerText.Get()) t->SetText("00:00");
    debugTimer = 0;
}

void MainFirePit::HideTimerText() {
    doDebugTimer = doVideoTimer = false;
    Show(ObjectOf(debugText), false);
    Show(ObjectOf(debugTimerText), false);
}

void MainFirePit::ShowVideoTime(float seconds) {
    // Stages may report their clock at any time; it is dropped unless the video timer is on.
    if (!doVideoTimer) return;
    if (Text* t = debugTimerText.Get()) t->SetText(TimeText(seconds));
}

void MainFirePit::ShowTapHint(const std::string& text) {
    if (Text* t = tapHintText.Get()) t->SetText(text);
    Show(tapHint.Get(), !text.empty());
}

void MainFirePit::ShowFault(const std::string& message) {
    // The first message stays. The flag is not reset here, and it makes Back leave without asking.
    if (_fault) return;
    _fault = true;
    Log::Warning("fire ceremony cannot go on: {}", message);
    ShowTapHint("");
    if (Text* t = faultText.Get()) t->SetText(message);
    Show(faultPanel.Get(), true);
}

// ---- leaving ----

void MainFirePit::Back() {
    // An open pop-up takes the back key first, so pressing back on the leave question closes it
    // and the walk goes on.
    if (PopUpController::IsActive()) {
        if (PopUpController::Instance) PopUpController::Instance->Hide();
        return;
    }
    // After a fault there is nothing to go on with, and without a pop-up controller nobody can be
    // asked.
    if (_fault || !PopUpController::Instance) {
        ReturnToMain();
        return;
    }
    PopUpController::Instance->Confirm(
        "Leave This Experience?",
        [self = Handle<MainFirePit>(this)] {
            if (auto* me = self.Get()) me->ReturnToMain();
        },
        {}, "Yes", "No");
}

void MainFirePit::ReturnToMain() {
    if (MediaPlayerComponent* player = music.Get()) player->Player().Stop();
    if (SoundSourceComponent* s = voiceover.Get()) s->Source().Stop();
    if (SoundSourceComponent* s = sfx.Get()) s->Source().Stop();
    // Ends pending fades too, so their completion listeners do not run during the departure.
    StopAllRoutines();
    state = State::IDLE;
    // The walk is over: a later walk starts with a controller of its own.
    Object::Destroy(GetObject()->Root());
    if (AudioVisualPlayer::Instance) AudioVisualPlayer::Instance->BackToMainScene();
}

}  // namespace lv
