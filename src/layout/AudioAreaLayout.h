#pragma once
// The music area of the main scene (the headset's Audio tab, the phone's audio panel) and
// the mini player bar. Object paths below the area's panel ("Audio"):
//   Title, BackButton, OptionsButton (edit), DoneButton
//   Content/Picker     Toolbar/{FilterButton,AddToPlaylistButton}, ItemPicker/List/Viewport/Grid/<track id>,
//                      Categories/Viewport/Grid/CategoryItem, Tags/…
//   Content/Playlist   AudioListPanel/{Toolbar/{AddTracksButton,RemoveAllButton},
//                      List/Viewport/Content/Rows/<track id>/…, List/Viewport/Content/ExtraAddTracksButton},
//                      EmptyListPanel/{EmptyAddTracksButton,EmptyAddTracksButton2}, Notice,
//                      PlayButtonPanel/{SessionTime,StartSessionButton}, BottomPlayerPanel/…
//   Content/Player     Art, Title, Next, Notice, Progress, Elapsed, Remaining,
//                      Controls/{ShuffleButton,PreviousButton,PlayButton,StopButton,NextButton,LoopButton},
//                      Volume/Slider
//   a row              Face/{GrabHandle, Thumbnail, Name, Progress, DeleteButton}
//   a mini player      Bar/{Thumbnail, Title, PreviousButton, PlayButton, PauseButton, NextButton, AddTrackButton}
namespace lv {

class AudioPlayerController;
class AudioPlayerUIController;
class BottomPlayerController;
class Button;
class Object;
class TabController;

inline constexpr const char* kPlaylistTrackTemplate = "PlaylistTrack";

// The playlist row (root: PlaylistTrackControler).
void RegisterPlaylistTrackTemplate();

struct AudioArea {
    AudioPlayerUIController* ui = nullptr;
    AudioPlayerController* player = nullptr;
};

// Fills a titled panel of the main scene with the music area. The panel has its "Title";
// `back` is its back button (the headset's panel gets one here when null); `tabs` is the
// headset's tab bar (null on a phone).
AudioArea BuildAudioArea(Object* panel, Button* back, TabController* tabs);

// A mini player bar filling `root` (in its child "Bar") that forwards previous and next to
// `player`. `menus`: the bar the menus show while music plays, hidden when nothing is
// loaded (the caller sets what else hides it).
BottomPlayerController* BuildMiniPlayer(Object* root, AudioPlayerController* player, bool menus);

}  // namespace lv
