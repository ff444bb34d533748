/*
 * Carries the user's choice across a scene change and then looks after the running experience.
 * LoadInteractive stores the item and the music id in static members before it asks for the scene;
 * the loader inside that scene reads them in Start and creates the matching template. Awake
 * connects the experience's fault hook to ShowFault. From then on LateUpdate drives the loading
 * overlay and the back action drives the panel, whose callbacks share the list of paused players.
 * A fault is final for this loader.
 */
#include "experiences/InteractiveLoader.h"

#include "data/Database.h"
#include "experiences/InteractivePrefab.h"
#include "input/InputController.h"
#include "input/OculusGoController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"
#include "platform/media/MediaPlayerComponent.h"
#include "platform/ui/Text.h"
#include "platform/xr/XrDevice.h"
#include "playback/AudioController.h"
#include "playback/AudioVisualPlayer.h"
#include "playback/VideoControl.h"
#include "playback/VideoController.h"
#include "remote/Sync.h"
#include "shell/BrandManager.h"
#include "shell/Loading.h"
#include "shell/PopUpController.h"
#include "shell/SceneController.h"

namespace lv {

namespace {
// Has an effect only on a headset outside development mode, and only when the controller object
// exists.
void ShowPointer(bool on) {
    if (BrandManager::IsVR() && !XrDevice::IsDevelopment() && OculusGoController::Instance)
        OculusGoController::Instance->SetControllerState(on);
}
}  // namespace

void InteractiveLoader::LoadInteractive(const FbDatabase::Interactive* interactive, const FbDatabase::Audio* audio) {
    if (!interactive) return;
    // Stored as a copy, so the selection does not depend on how long the caller's item lives.
    _selected = *interactive;
    // The given music wins if it has a non-empty id, then the item's first offered track. The last
    // branch has to clear the id, because the static text still holds the music of the previous
    // experience.
    if (audio && audio->Id && !audio->Id->empty()) _selectedAudioId = *audio->Id;
    else if (interactive->CommonAudios && !interactive->CommonAudios->empty()) _selectedAudioId = interactive->CommonAudios->front();
    else _selectedAudioId.clear();
    if (auto* video = VideoController::Instance.Get()) video->SetIsTouchRotationActive(true);
    // Remote management reports the started experience (when it is switched on).
    if (!Sync::IsSyncUnavailable() && Sync::Instance && Sync::CurrentDevice) {
        // The report is built on a clone, so the current device's own record is not changed here.
        Device shown = Clone(*Sync::CurrentDevice);
        shown.InteractiveKey = interactive->Id;
        shown.contentCategory = Content_Categories::interactive;
        Sync::Instance->PushAction(std::move(shown));
    }
    Log::Info("Loading interactive {} with music '{}'", interactive->Id.value_or(""), _selectedAudioId);
    // Nothing is stopped: the menu's background video plays until the first video of the
    // experience replaces it under the cover fade.
    if (SceneController::Instance) SceneController::Instance->LoadScene(Scenes::interactive);
    else Log::Warning("No scene switcher: the interactive scene is not loaded");
}

void InteractiveLoader::Awake() {
    // A loader that Singleton turns down stops here and leaves the fault hook and the pointer
    // alone.
    if (!Singleton(this, Instance)) return;
    _actualVideoControl = BrandManager::IsVR() ? _videoControl : _videoControlMobile;
    if (auto* panel = _actualVideoControl.Get()) panel->SetPlaying(true);
    ShowPointer(false);
    if (auto* fault = _faultPanel.Get()) fault->SetActive(false);
    // The hook is static and can outlive this loader, so it holds a handle instead of a plain
    // pointer.
    InteractivePrefab::OnFault = [self = Handle<InteractiveLoader>(this)](const std::string& message) {
        if (auto* loader = self.Get()) loader->ShowFault(message);
    };
}

void InteractiveLoader::OnDestroy() {
    // Only the loader that is the current instance clears the hook. The test reads Instance and
    // therefore comes before SingletonDestroy.
    if (Instance == this) InteractivePrefab::OnFault = {};
    SingletonDestroy(this, Instance);
}

void InteractiveLoader::Start() {
    if (_selected) {
        CreateExperience();
        return;
    }
    // Opened without a choice (development): the template at _selectedForDebug, with its item.
    if (_selectedForDebug < 0 || _selectedForDebug >= static_cast<int>(_interactivePrefabs.size())) {
        Log::Warning("interactive scene opened without an experience");
        return;
    }
    const std::string id = _interactivePrefabs[static_cast<size_t>(_selectedForDebug)].Id;
    // The catalogue may arrive after the scene has closed; the handle is then empty and nothing is
    // created.
    Database::GetExperiences([self = Handle<InteractiveLoader>(this), id](const FbDatabase::Experiences& catalogue) {
        InteractiveLoader* loader = self.Get();
        if (!loader) return;
        for (const FbDatabase::Interactive* item : catalogue.Interactives())
            if (item && item->Id == id) {
                _selected = *item;
                // A music id that is already set is kept; the item's first offered track only
                // fills a gap.
                if (_selectedAudioId.empty() && item->CommonAudios && !item->CommonAudios->empty())
                    _selectedAudioId = item->CommonAudios->front();
            }
        if (!_selected) {
            Log::Warning("interactive scene: the catalogue has no item '{}'", id);
            return;
        }
        loader->CreateExperience();
    });
}

// Needs a selection: _selected is dereferenced without a test, and both places that call this
// check it first.
void InteractiveLoader::CreateExperience() {
    if (auto* panel = _actualVideoControl.Get()) panel->SetUp(*_selected, {});
    _prefab = nullptr;
    for (const InteractiveTemplate& t : _interactivePrefabs)
        if (t.Id == _selected->Id) {
            // Points into _interactivePrefabs, so the list must not change while _prefab is in
            // use. With duplicate Ids the first template wins.
            _prefab = &t;
            break;
        }
    if (!_prefab || !_prefab->Prefab) {
        Log::Warning("interactive scene: no experience for '{}'", _selected->Id.value_or(""));
        return;
    }
    Object* root = _prefab->Prefab.Instantiate(GetObject());
    InteractivePrefab* experience = root ? root->GetComponentInChildren<InteractivePrefab>(true) : nullptr;
    _instantiated = experience;
    // An Id set in the template itself is kept; otherwise the experience takes the entry's Id,
    // which its log messages use.
    if (experience && experience->Id.empty()) experience->Id = _prefab->Id;
}

void InteractiveLoader::OnEnable() { InputController::OnEscape.Add(this, &InteractiveLoader::OnEscape); }

void InteractiveLoader::OnDisable() {
    InputController::OnEscape.Remove(this, &InteractiveLoader::OnEscape);
    // LateUpdate no longer runs once the loader is disabled, so an overlay left visible would
    // stay.
    if (Loading::Instance) Loading::Instance->SetVisible(false);
}

void InteractiveLoader::LateUpdate() {
    // The overlay covers the switch to each new video of the experience.
    Loading* loading = Loading::Instance.Get();
    auto* video = VideoController::Instance.Get();
    if (!loading || !video) return;
    // The fault test matters because ShowFault can interrupt a fade: if FadeDone then stayed
    // false, the overlay would come back over the message.
    const bool want = !_fault && !video->FadeDone();
    if (loading->IsVisible() != want) loading->SetVisible(want);
}

void InteractiveLoader::OnEscape() {
    // Pop-ups come before the fault, so with both on screen the first back closes the pop-up and
    // the second leaves.
    if (PopUpController::IsActive()) {
        if (PopUpController::Instance) PopUpController::Instance->Hide();
        return;
    }
    if (_fault) {
        if (AudioVisualPlayer::Instance) AudioVisualPlayer::Instance->BackToMainScene();
        return;
    }
    VideoControl* panel = _actualVideoControl.Get();
    if (!panel) return;
    if (panel->Shown()) {
        panel->Hide();
        return;
    }
    ShowPanel();
}

void InteractiveLoader::ShowPanel() {
    VideoControl* panel = _actualVideoControl.Get();
    if (!panel) return;
    _paused.clear();
    // The panel keeps the callbacks below, so they reach the loader through a handle and do
    // nothing once it is gone.
    auto self = Handle<InteractiveLoader>(this);
    // Notes only players that are playing at this moment. If the video and the music run but the
    // voice track has ended, two players are stored, and resuming does not start the voice again.
    auto pause = [self] {
        InteractiveLoader* me = self.Get();
        if (!me) return;
        me->_paused.clear();
        if (auto* video = VideoController::Instance.Get())
            if (video->CurrentPlayer().IsPlaying()) me->_paused.emplace_back(video->CurrentPlayerComponent());
        if (auto* audio = AudioController::Instance.Get())
            for (const auto& channel : audio->Channels)
                if (channel && channel->Player().IsPlaying()) me->_paused.push_back(channel);
        for (const auto& p : me->_paused)
            if (auto* player = p.Get()) player->Player().Pause();
    };
    auto play = [self] {
        if (auto* me = self.Get()) me->PlayPaused();
    };
    auto chapter = [self](bool next) {
        InteractiveLoader* me = self.Get();
        if (!me) return;
        if (InteractivePrefab* experience = me->_instantiated.Get()) {
            // The false keeps the user in the experience: on the last chapter, next changes
            // nothing and the paused media simply go on.
            if (next) experience->NextChapter(false);
            else experience->PreviousChapter();
        }
        // Called after the chapter change. The list holds players, not files, so a player resumes
        // with whatever it has open by then; music that runs across chapters continues this way.
        me->PlayPaused();
        if (VideoControl* p = me->_actualVideoControl.Get()) p->SetPlaying(true);
    };
    panel->Show(pause, play, [chapter] { chapter(false); }, [chapter] { chapter(true); }, {});
}

void InteractiveLoader::PlayPaused() {
    for (const auto& p : _paused)
        if (auto* player = p.Get()) player->Player().Play();
    // Emptied so that a second call does not start players that were paused for another reason
    // since.
    _paused.clear();
}

void InteractiveLoader::ShowFault(const std::string& message) {
    // The first message stays; later faults are ignored.
    if (_fault) return;
    _fault = true;
    Log::Warning("interactive experience cannot go on: {}", message);
    if (auto* video = VideoController::Instance.Get()) video->StopAllRoutines();
    if (auto* player = AudioVisualPlayer::Instance.Get()) player->Stop();
    if (auto* panel = _actualVideoControl.Get()) panel->Hide();
    if (Loading::Instance) Loading::Instance->SetVisible(false);
    if (auto* text = _faultText.Get()) text->SetText(message);
    if (auto* fault = _faultPanel.Get()) fault->SetActive(true);
    // Awake hid the pointer, and the user needs it again for the button on the fault panel.
    ShowPointer(true);
}

}  // namespace lv
