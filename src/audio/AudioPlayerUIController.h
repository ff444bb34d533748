#pragma once
// The music area: shows the sub-panel of the navigation state (the track picker, the
// playlist or the full player) with its title, and runs the area's back button and back key.
// On the headset the area is a tab of the main menu with its own navigation state: showing
// the tab opens the playlist (the track picker when the playlist is empty), and back at the
// playlist leaves the tab.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Button;
class CategoryPicker;
class Object;
class TabController;
class Text;

class AudioPlayerUIController : public Component {
public:
    static constexpr const char* SelectTracksTitle = "Select Tracks";
    static constexpr const char* PlaylistTitle = "Playlist";
    static constexpr const char* AudioPlayerTitle = "Audio Player";

    // Set in the layout.
    Handle<Object> audioOnlyPanel, playlistPanel, audioPlayerPanel;
    Handle<CategoryPicker> categoryPicker;  // the track picker's
    Handle<Button> backButton;
    Handle<Object> optionsButton;
    Handle<Text> titleText;
    Handle<TabController> tabs;  // headset: where back at the playlist goes

    void UpdatePanel();
    // The back button's and the back key's rule; false when the press is not the area's.
    bool OnBack();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};

}  // namespace lv
