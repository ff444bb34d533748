#pragma once
// The mini player bar: the loaded track's picture and title, play or pause, previous and
// next (by the full player's rules), a button to add tracks, and the bar itself opens the
// full player.
//
// The bar the menus show while music plays (outside the music area) also hides itself when
// nothing is loaded, or while `hiddenWith` is shown, and pushes `dock`'s bottom edge up by
// its own height while it shows, so that it covers nothing.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class AspectRatioImage;
class AudioPlayerController;
class Button;
class Object;
class RectTransform;
class Text;

class BottomPlayerController : public Component {
public:
    // Set in the layout.
    Handle<AudioPlayerController> audioPlayer;
    Handle<AspectRatioImage> thumbnail;
    Handle<Text> title;
    Handle<Button> mainButton, addTrackButton, playButton, pauseButton, previousButton, nextButton;
    // The menus' bar: the part that shows and hides (null: always shown), what hides it, and
    // the rectangle it makes room in (and by how much).
    Handle<Object> bar;
    Handle<Object> hiddenWith;
    Handle<RectTransform> dock;
    float dockBottom = 0, dockRaised = 0;

    void Refresh();
    // Whether the bar shows now.
    bool BarShown() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void UpdateBar();
    std::string _thumbnailOf;
    int _shown = -1;  // the bar's last state (−1: not set yet)
};

}  // namespace lv
