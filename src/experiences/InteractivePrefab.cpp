/*
 * Gives experiences their chapters, media and input steps. Start calls InitializeChapters, where a
 * subclass adds chapters and selects the first; the chapters' listeners play media and register
 * steps, whose end actions usually call NextChapter. Missing or unplayable videos and voice tracks
 * end in Fail, which sets a flag that makes the play and timing calls return early. Players,
 * timelines and input events are shared objects that outlive the experience, so callbacks are
 * bound to a handle or removed in OnDestroy.
 */
#include "experiences/InteractivePrefab.h"

#include <algorithm>
#include <filesystem>

#include "data/Database.h"
#include "experiences/InteractiveLoader.h"
#include "experiences/SpeechRecognition.h"
#include "input/InputController.h"
#include "platform/engine/Log.h"
#include "platform/media/MediaPlayerComponent.h"
#include "platform/xr/Input.h"
#include "platform/xr/XrDevice.h"
#include "playback/AudioController.h"
#include "playback/AudioVisualPlayer.h"
#include "playback/TimeLineEvent.h"
#include "playback/VideoController.h"
#include "store/ContentDownloader.h"

namespace lv {

Chapter* InteractivePrefab::CurrentChapter() const {
    if (_selectedIndex < 0 || _selectedIndex >= static_cast<int>(Chapters.size())) return nullptr;
    return Chapters[static_cast<size_t>(_selectedIndex)].get();
}

void InteractivePrefab::Start() {
    if (auto* video = VideoController::Instance.Get()) Watch(video->CurrentPlayerComponent());
    InitializeChapters();
}

void InteractivePrefab::Update() {
    // The development shortcut passes true, so pressing N on the last chapter leaves for the main
    // scene.
    if (XrDevice::IsDevelopment() && Input::GetKeyDown(Key::N)) NextChapter(true);
}

// The click, speech and player handlers hold a plain pointer to this object, so each must be
// removed before it goes. Players are kept as handles because they may have gone first.
void InteractivePrefab::OnDestroy() {
    for (const HandlerKey& key : _clickKeys) InputController::OnClick.Remove(key);
    for (const HandlerKey& key : _speechKeys) SpeechRecognition::OnAlternatives.Remove(key);
    _clickKeys.clear();
    _speechKeys.clear();
    for (auto& watched : _watched)
        if (auto* p = watched.Get()) p->Player().Events.Remove(this, &InteractivePrefab::OnPlayerEvent);
    // Timed steps belong to the experience: none of them outlives it.
    if (auto* video = VideoController::Instance.Get()) video->Events.clear();
    if (auto* audio = AudioController::Instance.Get()) audio->Events.clear();
}

// Wraps an action so that it is dropped once the experience no longer exists, for example when a
// video ends after the scene has closed.
std::function<void()> InteractivePrefab::Bound(std::function<void()> action) {
    return [self = Handle<InteractivePrefab>(this), action = std::move(action)] {
        if (self.Get() && action) action();
    };
}

Chapter& InteractivePrefab::AddNewChapter() {
    // Each chapter is allocated on its own, so the returned reference stays valid when later
    // chapters make the vector grow.
    Chapters.push_back(std::make_unique<Chapter>());
    return *Chapters.back();
}

// Does not fire OnFinished for the chapter being left; NextChapter and PreviousChapter do that
// first. An index out of range leaves the current chapter as it is.
void InteractivePrefab::SetChapter(int index) {
    if (index < 0 || index >= static_cast<int>(Chapters.size())) {
        Log::Warning("experience {}: there is no chapter {}", Id, index);
        return;
    }
    // Set before the listeners run, because they may ask for the current chapter or move on at
    // once.
    _selectedIndex = index;
    Log::Info("experience {}: chapter {}", Id, index + 1);
    Chapters[static_cast<size_t>(index)]->FireOnStart();
}

void InteractivePrefab::NextChapter(bool leaveIfLast) {
    // With three chapters, index 1 finishes its chapter and starts index 2. At index 2 the test is
    // 3 < 3, so the call leaves or does nothing, and the last chapter's OnFinished is not fired.
    if (_selectedIndex + 1 < static_cast<int>(Chapters.size())) {
        if (Chapter* current = CurrentChapter()) current->FireOnFinished();
        SetChapter(_selectedIndex + 1);
    } else if (leaveIfLast) {
        if (AudioVisualPlayer::Instance) AudioVisualPlayer::Instance->BackToMainScene();
    }
}

void InteractivePrefab::PreviousChapter() {
    if (_selectedIndex <= 0) return;
    if (Chapter* current = CurrentChapter()) current->FireOnFinished();
    SetChapter(_selectedIndex - 1);
}

// Returns the path of the item's video or voice track. On failure it has already called Fail, so
// callers only need to return.
std::optional<std::string> InteractivePrefab::MediaPath(bool video, int index) {
    const FbDatabase::Interactive* item = InteractiveLoader::Selected();
    const char* what = video ? "video" : "voice track";
    if (!item) {
        Fail("No experience was chosen.");
        return std::nullopt;
    }
    const FbDatabase::Content* entry = nullptr;
    size_t count = 0;
    if (video && item->Videos) {
        count = item->Videos->size();
        if (index >= 0 && static_cast<size_t>(index) < count) entry = &(*item->Videos)[static_cast<size_t>(index)];
    } else if (!video && item->Audios) {
        count = item->Audios->size();
        if (index >= 0 && static_cast<size_t>(index) < count) entry = &(*item->Audios)[static_cast<size_t>(index)];
    }
    // Reached for a negative index, one past the end, or an absent list. With three videos, index
    // 3 is refused and the log reads "needs video 3, the item has 3".
    if (!entry) {
        Log::Error("experience {}: needs {} {}, the item has {}", Id, what, index, count);
        Fail("This experience is incomplete: it needs more " + std::string(video ? "videos" : "voice tracks") +
             " than were installed.");
        return std::nullopt;
    }
    std::string path = ContentDownloader::LocalDataPathOrUrl(*entry);
    // Web addresses are passed on without a check; anything else must be an existing regular file.
    // The error_code form makes a file system error count as missing instead of throwing.
    const bool address = path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0;
    std::error_code ec;
    if (path.empty() || (!address && !std::filesystem::is_regular_file(path, ec))) {
        Log::Error("experience {}: {} {} is missing ({})", Id, what, index, path);
        Fail("Part of this experience is missing: " + entry->Title.value_or(std::string(what)) +
             ". Download it again, or choose another experience.");
        return std::nullopt;
    }
    return path;
}

void InteractivePrefab::Fail(const std::string& message) {
    // One fault often causes more, and only the first is reported. The flag is set before the hook
    // runs, so a failure raised from inside it returns here.
    if (_failed) return;
    _failed = true;
    // Routines and timed steps are stopped before the report, so no pending step starts media
    // behind the message.
    StopAllRoutines();
    if (auto* video = VideoController::Instance.Get()) video->Events.clear();
    if (auto* audio = AudioController::Instance.Get()) audio->Events.clear();
    // Empty when no loader has connected itself; the experience then just stops.
    if (OnFault) OnFault(message);
}

void InteractivePrefab::Watch(MediaPlayerComponent* player) {
    if (!player) return;
    // Called before each playback, often with the same player, so a known one is skipped to keep
    // the handler from being added twice.
    for (auto& w : _watched)
        if (w.Get() == player) return;
    _watched.emplace_back(player);
    player->Player().Events.Add(this, &InteractivePrefab::OnPlayerEvent);
}

void InteractivePrefab::OnPlayerEvent(MediaPlayer* player, MediaEvent event, int) {
    if (event != MediaEvent::Error || !player) return;
    // The players also carry media this experience did not open. Only paths recorded by PlayVideo
    // and PlayAudio count as its own; music is not recorded, so a broken music file does not end
    // the experience.
    if (std::find(_opened.begin(), _opened.end(), player->MediaPath()) == _opened.end()) return;
    Log::Error("experience {}: cannot play {}: {}", Id, player->MediaPath(), player->LastError());
    Fail("Part of this experience cannot be played. Download it again, or choose another experience.");
}

void InteractivePrefab::PlayVideo(int index, std::function<void()> onFinish) {
    auto* video = VideoController::Instance.Get();
    if (!video || _failed) return;
    const auto path = MediaPath(true, index);
    if (!path) return;
    // The path is recorded and the player watched before playback is requested, so an error raised
    // while opening is recognised.
    _opened.push_back(*path);
    Watch(video->CurrentPlayerComponent());
    // Bound always returns a callable function, even around an empty one. Passing an empty
    // function instead lets the controller see that there is no end action.
    video->PlayVideoFromPath(*path, true, false, onFinish ? Bound(std::move(onFinish)) : std::function<void()>{});
}

void InteractivePrefab::PlayAudio(int index, int channel, std::function<void()> onFinish) {
    auto* audio = AudioController::Instance.Get();
    if (!audio || _failed) return;
    const auto path = MediaPath(false, index);
    if (!path) return;
    // Must come first, since the calls below act on the selected channel. The channel stays
    // selected afterwards.
    audio->SetTargetChannel(channel);
    _opened.push_back(*path);
    Watch(audio->CurrentPlayerComponent());
    audio->PlayFromAbsolutePathOrUrl(*path, onFinish ? Bound(std::move(onFinish)) : std::function<void()>{});
    PlayWhenOpen(audio->CurrentPlayerComponent(), audio->TargetChannel());
}

void InteractivePrefab::PlayWhenOpen(MediaPlayerComponent* player, int channel) {
    if (!player || channel < 0) return;
    // Grows the list of counters on demand: channel 1 as the first one used gives two entries,
    // both starting at 0.
    if (_openSerial.size() <= static_cast<size_t>(channel)) _openSerial.resize(static_cast<size_t>(channel) + 1, 0);
    StartRoutine(PlayingWhenOpen(Handle<MediaPlayerComponent>(player), channel, ++_openSerial[static_cast<size_t>(channel)]));
}

Routine InteractivePrefab::PlayingWhenOpen(Handle<MediaPlayerComponent> player, int channel, uint64_t serial) {
    const std::string path = player ? player->Player().MediaPath() : std::string();
    // Also ends when the player is destroyed, so the routine does not wait forever.
    co_await Until([player] { return !player.Get() || player->Player().IsOpened(); });
    auto* p = player.Get();
    // Only the latest media of the channel starts; an older open that came late stays put.
    if (!p || p->Player().MediaPath() != path) co_return;
    // The path alone cannot tell two openings of the same file apart. If a channel opens twice,
    // the routines hold 1 and 2 while the counter says 2, so only the second one starts playback.
    if (_openSerial[static_cast<size_t>(channel)] != serial) co_return;
    p->Player().Play();
}

// Leaves channel 1 selected, so a caller that goes on to set up the voice channel has to select it
// again.
void InteractivePrefab::PlayMusic() {
    auto* audio = AudioController::Instance.Get();
    if (!audio || _failed) return;
    audio->SetTargetChannel(1);
    AudioVisualPlayer::SetVolumeOf(audio->CurrentPlayer(), MusicGain);
    audio->CurrentPlayer().SetLooping(true);
    const std::string id = InteractiveLoader::SelectedAudioId();
    Database::GetExperiences([self = Handle<InteractivePrefab>(this), id](const FbDatabase::Experiences& catalogue) {
        InteractivePrefab* me = self.Get();
        auto* audio = AudioController::Instance.Get();
        // Everything is looked up again because the catalogue can arrive later, when the
        // experience may have failed or gone.
        if (!me || !audio || me->_failed) return;
        const FbDatabase::Audio* track = nullptr;
        for (const FbDatabase::Audio* a : catalogue.Audios())
            if (a && a->Id == id) track = a;
        // Music is optional: unlike a missing video or voice track, this does not call Fail.
        if (!track) {
            Log::Warning("experience {}: no music track '{}' in the catalogue; it plays without music", me->Id, id);
            return;
        }
        // The music goes on channel 1 whatever was selected meanwhile, and leaves channel 0's
        // end action (the voice track that ends a step) as it was.
        const int selected = audio->TargetChannel();
        audio->SetTargetChannel(1);
        audio->PlayFromAbsolutePathOrUrl(ContentDownloader::LocalDataPathOrUrl(*track), audio->OnFinished);
        me->PlayWhenOpen(audio->CurrentPlayerComponent(), 1);
        audio->SetTargetChannel(selected);
    });
}

void InteractivePrefab::AtVideoTime(float seconds, std::function<void()> action) {
    // Without this test a step could be added after Fail has emptied the list.
    if (_failed) return;
    if (auto* video = VideoController::Instance.Get())
        video->Events.push_back(std::make_shared<TimeLineEvent>(seconds, Bound(std::move(action))));
}

void InteractivePrefab::AtAudioTime(float seconds, std::function<void()> action) {
    // The same guard as for video steps, here for the audio timeline.
    if (_failed) return;
    if (auto* audio = AudioController::Instance.Get())
        audio->Events.push_back(std::make_shared<TimeLineEvent>(seconds, Bound(std::move(action))));
}

void InteractivePrefab::ListenToClick(std::function<void()> callback) {
    // The running number, stored as a pointer value, gives each listener its own key, so several
    // can wait at once and each removes only itself. The Add below must use the same number, or
    // Remove would not find the entry.
    const HandlerKey key = HandlerKey::Of(this, reinterpret_cast<const void*>(++_listenSerial));
    _clickKeys.push_back(key);
    InputController::OnClick.Add(this, reinterpret_cast<const void*>(_listenSerial), [this, key, callback] {
        // Removed before the callback runs: it may listen again, and a second click in the
        // same frame finds nothing.
        InputController::OnClick.Remove(key);
        std::erase(_clickKeys, key);
        if (callback) callback();
    });
}

void InteractivePrefab::ListenToSpeech(std::function<void(const std::string&)> callback) {
    const HandlerKey key = HandlerKey::Of(this, reinterpret_cast<const void*>(++_listenSerial));
    _speechKeys.push_back(key);
    SpeechRecognition::OnAlternatives.Add(
        this, reinterpret_cast<const void*>(_listenSerial), [this, key, callback](const std::vector<std::string>& phrases) {
            // One result per call, as with clicks: the listener is removed first, so the callback
            // can listen again.
            SpeechRecognition::OnAlternatives.Remove(key);
            std::erase(_speechKeys, key);
            // Only the first alternative is used. An empty result still calls back, with an empty
            // text, so a step waiting for speech goes on.
            if (callback) callback(phrases.empty() ? std::string() : phrases.front());
        });
}

}  // namespace lv
