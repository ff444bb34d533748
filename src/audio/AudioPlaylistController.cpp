/*
 * Builds the playlist rows and keeps the buttons and panels in step with edit mode and
 * PlaylistManager. Lists arrive in UpdatePlaylist, from the database on enable or through
 * RefreshPlaylist after an edit. It rebuilds the rows, hands the list to the manager to store and
 * ends in SetOptions. SetOptions reads whether EmptyListPanel is active, so the panels must be
 * switched before it runs. _rows ties each row object to its track, which is how a drop finds what
 * was moved.
 */
#include "audio/AudioPlaylistController.h"

#include <charconv>

#include "audio/PlaylistManager.h"
#include "audio/PlaylistTrackControler.h"
#include "menus/mobileStates.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "platform/widgets/ReorderableList.h"
#include "shell/ChildList.h"

namespace lv {

namespace {

void Show(const Handle<Object>& o, bool on) {
    if (Object* obj = o.Get()) obj->SetActive(on);
}
void Show(const Handle<Button>& b, bool on) {
    if (Button* button = b.Get()) button->GetObject()->SetActive(on);
}
bool Active(const Handle<Object>& o) { return o && o->ActiveSelf(); }

void Enter(mbStates state) {
    if (mobileStates* states = mobileStates::Instance.Get()) states->appState(state);
}

}  // namespace

void AudioPlaylistController::Awake() {
    const Handle<AudioPlaylistController> self(this);
    auto on = [](const Handle<Button>& b, std::function<void()> fn) {
        if (Button* button = b.Get()) button->onClick.AddListener(std::move(fn));
    };
    for (const Handle<Button>* add : {&EmptyAddTracksButton, &EmptyAddTracksButton2, &AddTracksButton, &ExtraAddTracksButton})
        on(*add, [] { Enter(mbStates::audioOnly); });
    on(ShowOptionsButton, [self] { if (self) self->SetOptions(true); });
    on(DoneButton, [self] { if (self) self->SetOptions(false); });
    on(StartSessionButton, [self] { if (self) self->StartSession(); });
    // The refresh comes last, so that it reads the emptied list and swaps the rows for the empty
    // panel.
    on(RemoveAllButton, [self] {
        if (!self) return;
        self->SetOptions(false);
        if (PlaylistManager* m = PlaylistManager::Instance.Get()) m->ClearPlaylist();
        self->RefreshPlaylist();
    });
    // The handler returns the index at which the track was stored, or -1 when nothing was moved.
    if (ReorderableList* list = ListParent.Get())
        list->OnElementDropped = [self](Object* row, int from, int to) { return self ? self->OnDropped(row, from, to) : -1; };
    PlaylistManager::OnTrackChange.Add(this, &AudioPlaylistController::Refresh);
}

void AudioPlaylistController::OnDestroy() { PlaylistManager::OnTrackChange.Remove(this, &AudioPlaylistController::Refresh); }

void AudioPlaylistController::OnEnable() {
    const Handle<AudioPlaylistController> self(this);
    // The list may arrive after the screen was hidden or destroyed, hence the check. SetOptions
    // below does not wait for it, so the buttons are right at once.
    Database::GetPlaylist([self](const Playlist& list) {
        if (self && self->IsActiveAndEnabled()) self->UpdatePlaylist(list);
    });
    SetOptions(ShowOptions);
}

// Edit mode hides BackButton and survives leaving the screen. Without this, leaving in edit mode
// would keep the button hidden.
void AudioPlaylistController::OnDisable() { Show(BackButton, true); }

// A change while the screen is hidden can be skipped, because OnEnable calls SetOptions itself.
void AudioPlaylistController::Refresh() {
    // The mini player and the edit buttons follow what is loaded.
    if (IsActiveAndEnabled()) SetOptions(ShowOptions);
}

void AudioPlaylistController::UpdatePlaylist(const Playlist& audios) {
    if (audios.empty()) {
        Show(AudioListPanel, false);
        Show(EmptyListPanel, true);
        SetOptions(ShowOptions);
        return;
    }
    Show(AudioListPanel, true);
    Show(EmptyListPanel, false);
    // A copy: storing the list below replaces the one `audios` may be.
    const Playlist tracks = audios;
    // The keys are the row objects destroyed below, so the map is emptied together with them.
    _rows.clear();
    if (ReorderableList* list = ListParent.Get()) {
        // The drag ends before its row is destroyed with the other children.
        list->CancelDrag();
        Object* parent = list->GetObject();
        DestroyAllChildren(parent);
        const Handle<AudioPlaylistController> self(this);
        for (const Audio& track : tracks) {
            auto* row = InstantiateChild<PlaylistTrackControler>(parent, rowTemplate);
            // A track without a row is missing from the screen only; it stays in `tracks` and is
            // stored with the rest.
            if (!row) continue;
            _rows.emplace(row->GetObject(), track);
            row->SetUp(
                track, ShowOptions, [self](const Audio& a) { if (self) self->OnRowRemoved(a); },
                [self](const Audio& a) { if (self) self->OnRowMain(a); });
        }
    }
    // This is where a new order (a drag and drop) is stored.
    if (PlaylistManager* m = PlaylistManager::Instance.Get()) m->SetAudioPlaylist(tracks);
    SetOptions(ShowOptions);
}

void AudioPlaylistController::RefreshPlaylist() {
    if (PlaylistManager* m = PlaylistManager::Instance.Get()) UpdatePlaylist(m->GetAudioPlaylist());
}

// Applies edit mode to the rows and works out what is visible. With a track loaded, normal mode
// shows both PlayButtonPanel and BottomPlayerPanel, and edit mode hides both. With nothing loaded,
// PlayButtonPanel stays in either mode.
void AudioPlaylistController::SetOptions(bool show) {
    ShowOptions = show;
    const PlaylistManager* m = PlaylistManager::Instance.Get();
    const bool loaded = m && m->IsLoaded();
    const bool empty = Active(EmptyListPanel);
    if (ReorderableList* list = ListParent.Get()) {
        list->IsDraggable = show;
        if (!show) list->CancelDrag();
        for (Object* child : list->GetObject()->Children())
            if (auto* row = child->GetComponent<PlaylistTrackControler>()) row->ShowOptions(show);
    }
    Show(ShowOptionsButton, !show && !empty);
    Show(PlayButtonPanel, !show || !loaded);
    Show(BottomPlayerPanel, !show && loaded);
    Show(BackButton, !show);
    Show(DoneButton, show);
    Show(RemoveAllButton, show && !empty);
    if (Text* t = noticeText.Get()) {
        const std::string notice = m ? m->FailureText() : std::string();
        t->SetText(notice);
        t->GetObject()->SetActive(!notice.empty());
    }
}

// The first word must be a number to its last character: "30 min" gives 30 and "0 min" gives 0,
// while "30min", "-5 min" and "No limit" give none. Text without a space is taken whole, so "45"
// gives 45. A number too large for an int is reported in `ec` and gives none as well.
std::optional<int> AudioPlaylistController::SessionMinutes(const std::string& optionText) {
    const std::string first = optionText.substr(0, optionText.find(' '));
    int minutes = 0;
    const char* end = first.data() + first.size();
    auto [ptr, ec] = std::from_chars(first.data(), end, minutes);
    if (first.empty() || ec != std::errc() || ptr != end || minutes < 0) return std::nullopt;
    return minutes;
}

void AudioPlaylistController::StartSession() {
    PlaylistManager* m = PlaylistManager::Instance.Get();
    if (!m) return;
    const Dropdown* choice = SessionTime.Get();
    const auto minutes = choice ? SessionMinutes(choice->SelectedText()) : std::nullopt;
    // The time counts from this press, and PlaylistManager stops the music once it is reached. A
    // choice without minutes clears the end left by an earlier session.
    if (minutes) m->SessionEnd = Time::WallNow() + std::chrono::minutes(*minutes);
    else m->SessionEnd.reset();
    const Playlist& list = m->GetAudioPlaylist();
    // Nothing to play: the picker is where tracks come from.
    if (list.empty()) {
        Enter(mbStates::audioOnly);
        return;
    }
    // Copied because `list` refers to the stored playlist, and PlayTrack notifies listeners that
    // could change it.
    const Audio first = list.front();
    m->PlayTrack(first, false);
    Enter(mbStates::audioPlayer);
}

// The pointer leads into _rows and is good only until UpdatePlaylist next rebuilds the rows.
const FbDatabase::Audio* AudioPlaylistController::TrackOf(const Object* row) const {
    auto it = _rows.find(row);
    return it == _rows.end() ? nullptr : &it->second;
}

// The row identifies the track, so the old index is not needed. SetTrackIndex wraps the new one:
// with 4 tracks, -1 becomes 3 and 4 becomes 0.
int AudioPlaylistController::OnDropped(Object* row, int, int to) {
    const Audio* track = TrackOf(row);
    PlaylistManager* m = PlaylistManager::Instance.Get();
    if (!track || !m) return -1;
    return m->SetTrackIndex(*track, to);
}

// In edit mode a tap on a row only ends edit mode; the track plays on the next tap.
void AudioPlaylistController::OnRowMain(const Audio& track) {
    if (ShowOptions) {
        SetOptions(false);
        return;
    }
    if (PlaylistManager* m = PlaylistManager::Instance.Get()) m->PlayTrack(track, false);
    Enter(mbStates::audioPlayer);
}

// If the removed track was playing, RemoveTrack also starts the one that took its place, or stops
// after the last. The rows are then rebuilt from the manager's list.
void AudioPlaylistController::OnRowRemoved(const Audio& track) {
    if (PlaylistManager* m = PlaylistManager::Instance.Get()) m->RemoveTrack(track);
    RefreshPlaylist();
}

}  // namespace lv
