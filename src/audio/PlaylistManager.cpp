#include "audio/PlaylistManager.h"

#include <algorithm>
#include <functional>

#include "data/Analytics.h"
#include "data/Auth.h"
#include "menus/mobileStates.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/Time.h"
#include "playback/AudioController.h"
#include "store/ContentDownloader.h"

namespace lv {

namespace {

bool SameTrack(const FbDatabase::Audio& a, const FbDatabase::Audio& b) { return a.Id == b.Id; }

const Database::Playlist& NoList() {
    static const Database::Playlist empty;
    return empty;
}

// Runs `edit` on the playlist now, or once it has been read.
void EditPlaylist(const Handle<PlaylistManager>& self, std::function<void(Database::Playlist&)> edit) {
    if (Database::Playlist* list = Database::CachedPlaylist()) {
        edit(*list);
        return;
    }
    Database::GetPlaylist([self, edit = std::move(edit)](const Database::Playlist&) {
        if (Database::Playlist* list = self ? Database::CachedPlaylist() : nullptr) edit(*list);
    });
}

}  // namespace

std::mt19937& PlaylistManager::Random() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

// --- Lifecycle ---

void PlaylistManager::Awake() {
    if (!Singleton(this, Instance)) return;
    Auth::OnUserLogout.Add(this, &PlaylistManager::OnSignOut);
    SceneManager::activeSceneChanged.Add(this, &PlaylistManager::OnSceneChanged);
    GetAudioPlaylist();
}

void PlaylistManager::OnDestroy() {
    Auth::OnUserLogout.Remove(this, &PlaylistManager::OnSignOut);
    SceneManager::activeSceneChanged.Remove(this, &PlaylistManager::OnSceneChanged);
    if (MediaPlayer* channel = Channel()) channel->Events.Remove(this, &PlaylistManager::ProcessEvent);
    SingletonDestroy(this, Instance);
}

void PlaylistManager::OnSignOut() {
    // Nothing of this user's carries over to the next one.
    Stop();
    _failedTrack.reset();
    _allFailed = false;
    SessionEnd.reset();
}

void PlaylistManager::OnSceneChanged(SceneInfo, SceneInfo to) {
    // Music alone plays in the main menu; an experience's scene owns the channels.
    if (to.name != "main" && PlayingAudio) Release();
}

// --- The channel ---

MediaPlayer* PlaylistManager::Channel() const {
    AudioController* audio = AudioController::Instance.Get();
    if (!audio || audio->Channels.empty()) return nullptr;
    MediaPlayerComponent* first = audio->Channels.front().Get();
    return first ? &first->Player() : nullptr;
}

bool PlaylistManager::OwnsChannel() const {
    const AudioController* audio = AudioController::Instance.Get();
    return PlayingAudio && audio && Channel() && audio->OpenCount() == _openCount;
}

void PlaylistManager::Release() {
    Playing = false;
    PlayingAudio.reset();
    currentlyPlayingItem = 0;
    fadingIn = fadingOut = false;
    OnTrackChange.Invoke();
}

double PlaylistManager::CurrentTimeMs() const {
    const MediaPlayer* channel = OwnsChannel() ? Channel() : nullptr;
    return channel ? channel->CurrentTimeMs() : 0;
}

double PlaylistManager::DurationMs() const {
    const MediaPlayer* channel = OwnsChannel() ? Channel() : nullptr;
    return channel ? channel->DurationMs() : 0;
}

void PlaylistManager::SeekTo(double timeMs) {
    if (!OwnsChannel()) return;
    AudioController* audio = AudioController::Instance.Get();
    audio->SetTargetChannel(0);
    audio->Seek(timeMs);
}

// --- Playing ---

void PlaylistManager::PlayTrack(const Audio& track, bool loadOnly) {
    Analytics::OnAudioPlay(&track);
    if (!_advancing) {
        // The user chose again: earlier failures are no longer news.
        _failedTrack.reset();
        _allFailed = false;
        _failuresInRow = 0;
    }
    AudioController* audio = AudioController::Instance.Get();
    if (!audio) {
        Log::Warning("no audio channels: cannot play {}", track.Id.value_or(""));
        return;
    }
    audio->SetTargetChannel(0);
    MediaPlayer& channel = audio->CurrentPlayer();
    channel.SetLooping(false);
    audio->PlayFromAbsolutePathOrUrl(ContentDownloader::LocalDataPathOrUrl(track), {});
    if (loadOnly) audio->Pause();
    else audio->Play();
    _openCount = audio->OpenCount();
    _lastLoadOnly = loadOnly;
    channel.Events.Add(this, &PlaylistManager::ProcessEvent);
    if (!loadOnly) Playing = true;
    PlayingAudio = track;
    currentlyPlayingItem = IndexOf(track);
    fadingIn = true;
    fadingOut = false;
    channel.SetVolume(0);
    OnTrackChange.Invoke();
}

void PlaylistManager::Advance(const Audio& track, bool loadOnly) {
    _advancing = true;
    PlayTrack(track, loadOnly);
    _advancing = false;
}

void PlaylistManager::PlayPause(bool isPlay) {
    const bool owned = OwnsChannel();
    if (owned) {
        AudioController* audio = AudioController::Instance.Get();
        audio->SetTargetChannel(0);
        if (isPlay) audio->Play();
        else audio->Pause();
    }
    // Nothing to resume when no track is on the channel.
    Playing = isPlay && owned;
    OnTrackChange.Invoke();
}

void PlaylistManager::Stop() {
    if (OwnsChannel()) {
        AudioController* audio = AudioController::Instance.Get();
        audio->SetTargetChannel(0);
        audio->Stop();
    }
    Playing = false;
    PlayingAudio.reset();
    currentlyPlayingItem = 0;
    fadingIn = fadingOut = false;
    OnTrackChange.Invoke();
    if (mobileStates* states = mobileStates::Instance.Get()) states->appState(mbStates::playlist);
}

std::optional<PlaylistManager::Audio> PlaylistManager::GetNextTrack() {
    const Playlist& list = AudioPlaylist();
    const int n = static_cast<int>(list.size());
    const int p = currentlyPlayingItem;
    const bool inList = p >= 0 && p < n;
    if (Loop) {
        if (inList) return list[static_cast<size_t>(p)];
        if (PlayingAudio) return PlayingAudio;  // a track that is not in the list repeats too
    }
    if (n == 0) return std::nullopt;
    int next = 0;
    if (Shuffle && !Loop) {
        if (n >= 2 && inList) {
            const int r = std::uniform_int_distribution<int>(0, n - 2)(Random());
            next = r >= p ? r + 1 : r;  // never the current position
        } else if (n >= 2) {
            next = std::uniform_int_distribution<int>(0, n - 1)(Random());
        }
    } else {
        next = inList ? (p + 1) % n : 0;
    }
    return list[static_cast<size_t>(next)];
}

void PlaylistManager::ProcessEvent(MediaPlayer* player, MediaEvent eventType, int) {
    if (!OwnsChannel() || player != Channel()) return;
    switch (eventType) {
        case MediaEvent::FinishedPlaying:
            // A finish of what played before the manager moved on early is no news.
            if (player->IsFinished()) EndOfTrack();
            break;
        case MediaEvent::MetaDataReady:
            _failuresInRow = 0;  // this one opened
            break;
        case MediaEvent::Error:
            OnTrackFailed();
            break;
        default:
            break;
    }
}

void PlaylistManager::EndOfTrack() {
    if (auto next = GetNextTrack()) Advance(*next, false);
    else Stop();
}

void PlaylistManager::OnTrackFailed() {
    _failedTrack = PlayingAudio;
    ++_failuresInRow;
    Log::Warning("playlist: cannot play {}; moving on", PlayingAudio ? PlayingAudio->Id.value_or("") : "");
    const Playlist& list = AudioPlaylist();
    const int n = static_cast<int>(list.size());
    if (n == 0 || _failuresInRow >= n) {
        // A whole round failed (or there is nothing else): stop instead of trying for ever.
        _allFailed = n > 0;
        Stop();
        return;
    }
    // The next position in order, whatever the play modes: a broken track cannot loop, and
    // going round in order reaches every track once.
    const int p = currentlyPlayingItem;
    const int next = p >= 0 && p < n ? (p + 1) % n : 0;
    Advance(list[static_cast<size_t>(next)], _lastLoadOnly);
}

std::string PlaylistManager::FailureText() const {
    if (_allFailed) return "None of the tracks could be played.";
    if (_failedTrack) return "\u201c" + _failedTrack->Title.value_or(_failedTrack->Id.value_or("")) + "\u201d could not be played.";
    return {};
}

// --- Fades and the session end ---

void PlaylistManager::LateUpdate() {
    if (PlayingAudio && !OwnsChannel()) Release();
    if (MediaPlayer* channel = OwnsChannel() ? Channel() : nullptr) {
        Fade(*channel);
        const double duration = channel->DurationMs();
        if (Playing && channel->IsPlaying() && duration > EndOverlapMs &&
            duration - channel->CurrentTimeMs() <= EndOverlapMs)
            EndOfTrack();
    }
    if (SessionEnd && Playing && Time::WallNow() >= *SessionEnd) Stop();
}

void PlaylistManager::Fade(MediaPlayer& channel) {
    const double duration = channel.DurationMs();
    const double remaining = duration - channel.CurrentTimeMs();
    const float step = 0.01f * FadeSpeed * Time::DeltaTime();
    // The fade moves with the music: a track loaded paused starts from silence when played.
    if (fadingIn && channel.IsPlaying()) {
        channel.SetVolume(std::min(channel.Volume() + step, 1.f));
        if (channel.Volume() >= Volume) fadingIn = false;
    }
    // Holds the slider's value (and ends an overshoot of the fade-in).
    if (!fadingOut && !fadingIn) channel.SetVolume(Volume);
    if (fadingOut) {
        // Down a line from the slider's value 5 s before the end to silence where the next
        // track starts, so that it follows without a gap at any volume (at full volume this
        // is about the fade-in's 0.2 per second).
        const float line =
            Volume * static_cast<float>(std::clamp((remaining - EndOverlapMs) / (FadeOutMs - EndOverlapMs), 0.0, 1.0));
        channel.SetVolume(std::max(0.f, std::min(channel.Volume(), line)));
    }
    fadingOut = duration > 0 && remaining < FadeOutMs;  // from the next frame on
}

// --- The list ---

const PlaylistManager::Playlist& PlaylistManager::AudioPlaylist() const {
    const Playlist* list = Database::CachedPlaylist();
    return list ? *list : NoList();
}

const PlaylistManager::Playlist& PlaylistManager::GetAudioPlaylist() {
    Database::GetPlaylist(nullptr);
    return AudioPlaylist();
}

int PlaylistManager::IndexOf(const Audio& track) const {
    const Playlist& list = AudioPlaylist();
    for (size_t i = 0; i < list.size(); ++i)
        if (SameTrack(list[i], track)) return static_cast<int>(i);
    return -1;
}

void PlaylistManager::Store() {
    if (const Playlist* list = Database::CachedPlaylist()) Database::SetPlaylist(*list);
}

void PlaylistManager::SetAudioPlaylist(Playlist playList) { Database::SetPlaylist(std::move(playList)); }

void PlaylistManager::AddToPlaylist(const std::vector<Audio>& audiosToAdd) {
    const Handle<PlaylistManager> self(this);
    EditPlaylist(self, [self, audiosToAdd](Playlist& list) {
        list.insert(list.end(), audiosToAdd.begin(), audiosToAdd.end());
        if (self) self->Store();
    });
}

void PlaylistManager::RemoveTrack(const Audio& track) {
    const Handle<PlaylistManager> self(this);
    EditPlaylist(self, [self, track](Playlist& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](const Audio& a) { return SameTrack(a, track); });
        PlaylistManager* m = self.Get();
        if (it != list.end()) {
            const Playlist before = list;
            const int from = static_cast<int>(it - list.begin());
            list.erase(it);
            if (m && !(m->PlayingAudio && SameTrack(*m->PlayingAudio, track))) m->FollowPlayingTrack(before, from, -1);
        }
        if (!m) return;
        m->Store();
        if (!m->Playing || !m->PlayingAudio || !SameTrack(*m->PlayingAudio, track)) return;
        // The track that moved into its place plays; after the last one, playback ends.
        const Playlist& now = m->AudioPlaylist();
        const int p = m->currentlyPlayingItem;
        if (p >= 0 && p < static_cast<int>(now.size())) {
            const Audio next = now[static_cast<size_t>(p)];
            m->PlayTrack(next, false);
        } else {
            m->Stop();
        }
    });
}

void PlaylistManager::ClearPlaylist() {
    const Handle<PlaylistManager> self(this);
    EditPlaylist(self, [self](Playlist& list) {
        list.clear();
        if (PlaylistManager* m = self.Get()) {
            m->Store();
            m->_failedTrack.reset();
            m->_allFailed = false;
            m->Stop();
        }
    });
}

int PlaylistManager::SetTrackIndex(const Audio& track, int index) {
    Playlist* list = Database::CachedPlaylist();
    if (!list) return -1;
    auto it = std::find_if(list->begin(), list->end(), [&](const Audio& a) { return SameTrack(a, track); });
    if (it == list->end()) return -1;
    const int n = static_cast<int>(list->size());
    const int position = ((index % n) + n) % n;
    const int from = static_cast<int>(it - list->begin());
    const Playlist before = *list;
    Audio moved = std::move(*it);
    list->erase(it);
    list->insert(list->begin() + position, std::move(moved));
    FollowPlayingTrack(before, from, position);
    return position;
}

void PlaylistManager::FollowPlayingTrack(const Playlist& before, int from, int to) {
    int& p = currentlyPlayingItem;
    // Only a position that holds the playing track moves with it (a stopped list keeps its own).
    if (!PlayingAudio || p < 0 || p >= static_cast<int>(before.size()) ||
        !SameTrack(before[static_cast<size_t>(p)], *PlayingAudio))
        return;
    if (p == from) {
        p = to;  // the playing row itself moved
        return;
    }
    if (from < p) --p;            // a row above it left
    if (to >= 0 && to <= p) ++p;  // a row came in above it
}

}  // namespace lv
