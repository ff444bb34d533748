/*
 * Fills the confirm summary from the chosen records and wires its buttons. SetUpVideo and
 * SetUpInteractive both go through SetUp for the music, the thumbnail and the name, then settle
 * what differs: the length and the guide block. The helpers skip a part whose handle is empty, so
 * a layout may leave out the optional ones.
 */
#include "menus/SceneResult.h"

#include "menus/ContentItem.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "store/ImageDownloader.h"

namespace lv {

namespace {
void SetText(const Handle<Text>& t, const std::optional<std::string>& value) {
    if (Text* text = t.Get()) text->SetText(value.value_or(""));
}
void Show(const Handle<Object>& o, bool on) {
    if (Object* obj = o.Get()) obj->SetActive(on);
}
void OnClick(const Handle<Button>& b, std::function<void()> fn) {
    if (Button* button = b.Get(); button && fn) button->onClick.AddListener(std::move(fn));
}
}  // namespace

// Listeners are added, not replaced: a second call would make a press run both the old and the new
// callback.
void SceneResult::SetUpButtons(std::function<void()> onPlay, std::function<void()> onVideo,
                               std::function<void()> onAudio, std::function<void()> onGuide) {
    OnClick(playButton, std::move(onPlay));
    OnClick(videoButton, std::move(onVideo));
    OnClick(audioButton, std::move(onAudio));
    OnClick(guideButton, std::move(onGuide));
}

void SceneResult::SetUp(const FbDatabase::Content& content, const FbDatabase::Audio& audio) {
    // Drops requests still pending from an earlier choice, so a late picture cannot cover the new
    // one. It has to come before the new requests are made.
    ImageDownloader::ClearAllRequests(this);
    ContentItem::GetThumbnail(audio, this, musicThumbnail);
    SetText(musicName, audio.Title);
    SetText(musicDescription, audio.Description);
    // Hidden by default; SetUpVideo shows it again once the length is written.
    Show(videoLengthContainer, false);
    ContentItem::GetThumbnail(content, this, videoThumbnail);
    SetText(videoName, content.Title);
}

void SceneResult::SetUpVideo(const FbDatabase::Video& video, const FbDatabase::Audio& audio,
                             const FbDatabase::Audio* guide) {
    SetUp(video, audio);
    SetText(videoLength, video.Duration);
    Show(videoLengthContainer, true);
    const bool withGuide = guide && guide->HasMediaAddress();
    Show(guideBlock, withGuide);
    if (!withGuide) return;
    ContentItem::GetThumbnail(*guide, this, guideThumbnail);
    SetText(guideName, guide->Title);
    SetText(guideDescription, guide->Description);
}

void SceneResult::SetUpInteractive(const FbDatabase::Interactive& interactive, const FbDatabase::Audio& audio) {
    SetUp(interactive, audio);
    Show(guideBlock, false);
}

}  // namespace lv
