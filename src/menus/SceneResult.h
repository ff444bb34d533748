#pragma once
// The confirm step's summary: the chosen video (or interactive), music and guide, with a
// button on each to choose again and the play button.
#include <functional>

#include "data/Audio.h"
#include "data/Interactive.h"
#include "data/Video.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Button;
class AspectRatioImage;
class Object;
class Text;

class SceneResult : public Component {
public:
    Handle<AspectRatioImage> videoThumbnail;
    Handle<Text> videoName;
    Handle<Object> videoLengthContainer;  // optional
    Handle<Text> videoLength;             // optional
    Handle<AspectRatioImage> musicThumbnail;
    Handle<Text> musicName;
    Handle<Text> musicDescription;  // optional
    Handle<Object> guideBlock;
    Handle<AspectRatioImage> guideThumbnail;
    Handle<Text> guideName;
    Handle<Text> guideDescription;  // optional
    Handle<Button> videoButton, audioButton, guideButton, playButton;

    void SetUpButtons(std::function<void()> onPlay, std::function<void()> onVideo, std::function<void()> onAudio,
                      std::function<void()> onGuide);
    void SetUp(const FbDatabase::Content& content, const FbDatabase::Audio& audio);
    // The guide block shows only for a guide with a media address.
    void SetUpVideo(const FbDatabase::Video& video, const FbDatabase::Audio& audio, const FbDatabase::Audio* guide);
    void SetUpInteractive(const FbDatabase::Interactive& interactive, const FbDatabase::Audio& audio);
};

}  // namespace lv
