#pragma once
// The playlist screen: one row per track, in play order, reordered by dragging in edit mode;
// the session length and the button that starts the session; edit mode (delete a row, remove
// all); the empty-list panel with its add-tracks buttons; and the mini player while a track
// is loaded.
#include <optional>
#include <string>
#include <unordered_map>

#include "data/Audio.h"
#include "data/Database.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Template.h"

namespace lv {

class Button;
class Dropdown;
class Object;
class ReorderableList;
class Text;

class AudioPlaylistController : public Component {
public:
    using Audio = FbDatabase::Audio;
    using Playlist = Database::Playlist;

    // Set in the layout.
    Template rowTemplate;  // root: PlaylistTrackControler
    Handle<ReorderableList> ListParent;
    // Option texts begin with a whole number of minutes and a space, or with a word for no limit.
    Handle<Dropdown> SessionTime;
    Handle<Button> BackButton, EmptyAddTracksButton, EmptyAddTracksButton2, AddTracksButton, ExtraAddTracksButton,
        ShowOptionsButton, RemoveAllButton, StartSessionButton, DoneButton;
    Handle<Object> EmptyListPanel, AudioListPanel, PlayButtonPanel, BottomPlayerPanel;
    // Says when a track could not be played; may be missing.
    Handle<Text> noticeText;

    // Edit mode; it survives hiding and showing the screen.
    bool ShowOptions = false;

    void SetOptions(bool show);
    void RefreshPlaylist();
    void UpdatePlaylist(const Playlist& audios);
    // The session length of an option text: its first word as whole minutes, else none.
    static std::optional<int> SessionMinutes(const std::string& optionText);
    void StartSession();
    // The track of a row, or null for an object that is not one of this screen's rows.
    const Audio* TrackOf(const Object* row) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnRowMain(const Audio& track);
    void OnRowRemoved(const Audio& track);
    int OnDropped(Object* row, int from, int to);
    void Refresh();

    std::unordered_map<const Object*, Audio> _rows;
};

}  // namespace lv
