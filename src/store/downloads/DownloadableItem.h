#pragma once
// One row of the downloads screen: a catalogue item with its thumbnail, name, size, the
// catalogue's version and the stored one, and the download (or update, or cancel) and
// delete buttons, a progress bar and, while it downloads, its speed and bytes so far.
// The row reads its state back from the store whenever it changes.
#include <cstdint>
#include <string>

#include "data/Content.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "shell/Common.h"

namespace lv {

class AspectRatioImage;
class Button;
class Image;
class RectTransform;
class Text;

class DownloadableItem : public Component {
public:
    // Set in the row's template.
    Handle<AspectRatioImage> thumbnail;
    Handle<Text> nameText;
    Handle<Text> sizeText;
    Handle<Text> latestVersionText;
    Handle<Text> installedVersionText;
    Handle<Button> downloadButton;
    Handle<Text> downloadLabel;
    Handle<Button> deleteButton;
    Handle<Image> progressBar;  // filled from the left, 0 to 1
    Handle<Text> speedText;
    Handle<Text> downloadedText;
    Handle<Text> failureText;  // why the last download did not install the item
    float smallWidth = 352;
    float largeWidth = 980;

    // The item must outlive the row (it points into the shared catalogue).
    void SetUp(const FbDatabase::Content& content);
    void UpdateState();
    void UpdateButtons();
    void SetProgress(Common::Progress& progress);
    static std::string FormatVersion(int64_t version);

    const FbDatabase::Content* Content() const { return _content; }
    bool Installed() const;
    bool UpdateAvailable() const;
    bool DownloadInProgress() const;
    int64_t InstalledVersion() const;
    bool Visible() const { return _visible; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnDownloadButton();
    void OnDeleteButton();
    bool InViewport() const;
    void SetVisible(bool visible);
    void ClearThumbnail();

    const FbDatabase::Content* _content = nullptr;
    bool _visible = false;
    RoutineId _widthAnimation;
};

}  // namespace lv
