#pragma once
// One row of the playlist screen: the track's picture and title, its playing progress, a
// delete button and a grab handle (both shown in edit mode only), and the row itself as
// the main button.
#include <functional>
#include <optional>

#include "data/Audio.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class AspectRatioImage;
class Button;
class Object;
class Slider;
class Text;

class PlaylistTrackControler : public Component {
public:
    using Audio = FbDatabase::Audio;
    using Action = std::function<void(const Audio&)>;

    // Set in the row's template.
    Handle<Object> grabHandle;
    Handle<Button> deleteButton;
    Handle<AspectRatioImage> thumbnail;
    Handle<Text> nameText;
    Handle<Object> loadingIndicator;
    Handle<Slider> progressSlider;  // 0 to 1
    Handle<Button> mainButton;

    // The track shown.
    std::optional<Audio> track;

    // The delete button calls removeFromList(track) and then destroys the row; the main
    // button calls mainButtonClicked(track). The delete button and the grab handle show
    // exactly when `optionsState`.
    void SetUp(const Audio& audio, bool optionsState, Action removeFromList, Action mainButtonClicked);
    void ShowOptions(bool state);

protected:
    // While its track is the one playing, the slider follows the music channel.
    void Update() override;
};

}  // namespace lv
