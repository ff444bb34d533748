/*
 * Runs one row of the downloads list. SetUp ties the row to a catalogue item, and UpdateState then
 * writes its versions and buttons from what ContentDownloader reports at that moment; the row
 * keeps no copy of the installed state. The download button starts a transfer or cancels the
 * running one, and the transfer's callbacks reach the row through handles. Separately, Update
 * compares the row with the viewport and requests or drops the thumbnail when that changes.
 */
#include "store/downloads/DownloadableItem.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "store/ContentDownloader.h"
#include "store/ContentThumbnail.h"
#include "store/ImageDownloader.h"
#include "store/RatioImage.h"
#include "store/downloads/FormatVersion.h"

namespace lv {

namespace {

// Switches the whole object the component sits on. An empty handle is skipped, so a template may
// leave parts out.
template <class T> void Show(const Handle<T>& h, bool shown) {
    if (T* c = h.Get()) c->GetObject()->SetActive(shown);
}

void SetText(const Handle<Text>& h, const std::string& text) {
    if (Text* t = h.Get()) t->SetText(text);
}

// What the user reads when a download did not install the item.
const char* Why(DownloadFailure f) {
    switch (f) {
        case DownloadFailure::Connection: return "Download failed: no connection to the server.";
        case DownloadFailure::HttpStatus: return "Download failed: the server refused it.";
        case DownloadFailure::NoLength:
        case DownloadFailure::Incomplete: return "Download failed: it arrived incomplete.";
        case DownloadFailure::Storage: return "Download failed: it could not be stored on this device.";
        case DownloadFailure::Busy: return "Download failed: another transfer is writing it.";
        case DownloadFailure::Refused: return "This item cannot be downloaded.";
    }
    // Reached only by a value outside the cases above. With no default in the switch, a compiler
    // can warn when a new failure kind is not handled.
    return "Download failed.";
}

}  // namespace

std::string DownloadableItem::FormatVersion(int64_t version) { return lv::FormatVersion(version); }

void DownloadableItem::Awake() {
    if (Button* b = downloadButton.Get()) b->onClick.AddListener([this] { OnDownloadButton(); });
    if (Button* b = deleteButton.Get()) b->onClick.AddListener([this] { OnDeleteButton(); });
    Show(failureText, false);
}

void DownloadableItem::SetUp(const FbDatabase::Content& content) {
    _content = &content;
    // Falls back from the title to the Id, then to an empty text.
    SetText(nameText, content.Title.value_or(content.Id.value_or("")));
    SetText(sizeText, fmt::format("{} MB", content.Size));
    UpdateState();
}

// Version 0 counts as installed; only negative values mean not stored.
bool DownloadableItem::Installed() const { return InstalledVersion() >= 0; }

bool DownloadableItem::UpdateAvailable() const {
    // Any difference counts, not just a newer catalogue: with 200 stored and 100 in the catalogue
    // the row still offers an update.
    return _content && Installed() && InstalledVersion() != _content->Version;
}

bool DownloadableItem::DownloadInProgress() const {
    ContentDownloader* store = ContentDownloader::Instance.Get();
    return _content && store && store->DownloadInProgress(*_content);
}

int64_t DownloadableItem::InstalledVersion() const {
    return _content ? ContentDownloader::GetLocalVersion(*_content) : -1;
}

void DownloadableItem::UpdateState() {
    if (!_content) return;
    SetText(latestVersionText, FormatVersion(_content->Version));
    SetText(installedVersionText, FormatVersion(InstalledVersion()));
    UpdateButtons();
}

void DownloadableItem::UpdateButtons() {
    if (!_content) return;
    const bool installed = Installed(), update = UpdateAvailable(), running = DownloadInProgress();
    // Hidden only when there is nothing to do: an item stored at the catalogue's version and not
    // being transferred shows just the delete button.
    Show(downloadButton, !installed || update || running);
    // A running transfer comes first, so an update under way reads "Cancel" and not "Update".
    SetText(downloadLabel, running ? "Cancel" : update ? "Update" : "Download");
    if (!running)
        if (Image* bar = progressBar.Get()) bar->SetFillAmount(0);
    // The button widens while it downloads (it holds the bar, the speed and the bytes).
    if (Button* b = downloadButton.Get(); b && IsActiveAndEnabled()) {
        RectTransform* rt = RectTransform::Of(b->GetObject());
        const float target = running ? largeWidth : smallWidth;
        // Two animations at once would pull the width toward different targets.
        if (_widthAnimation) StopRoutine(_widthAnimation);
        // The animation runs over several frames, and the button may be destroyed before it ends.
        const Handle<RectTransform> rect(rt);
        _widthAnimation = StartRoutine(Common::Lerp(1.5f, [rect, target](float t) {
            if (RectTransform* r = rect.Get()) {
                const float width = r->Size().x;
                // The width is read afresh at each step, so t applies to the distance still left:
                // from 352 toward 980, t = 0.5 gives 666, and t = 1 lands exactly on the target.
                // An interrupted animation therefore carries on from the current width without a
                // jump.
                r->SetSizeWithCurrentAnchors(Axis::Horizontal, width + (target - width) * t);
            }
        }));
    }
    Show(speedText, running);
    Show(downloadedText, running);
    Show(deleteButton, installed);
}

void DownloadableItem::SetProgress(Common::Progress& progress) {
    // Percent is passed on unscaled as the fill amount, where 1 is a full bar.
    if (Image* bar = progressBar.Get()) bar->SetFillAmount(progress.Percent);
    SetText(speedText, progress.Speed());
    SetText(downloadedText, Common::HumanReadableSize(static_cast<int64_t>(progress.DownloadedBytes)));
}

void DownloadableItem::OnDownloadButton() {
    ContentDownloader* store = ContentDownloader::Instance.Get();
    if (!_content || !store) return;
    if (store->DownloadInProgress(*_content)) {
        store->CancelDownload(*_content);
    } else {
        Show(failureText, false);
        // The transfer can outlast the row, which is destroyed when the screen is hidden, so each
        // callback looks the row up again.
        const Handle<DownloadableItem> self(this);
        store->DownloadContent(
            *_content,
            [self](Common::Progress& p) {
                if (DownloadableItem* row = self.Get()) row->SetProgress(p);
            },
            [self] {
                if (DownloadableItem* row = self.Get()) row->UpdateButtons();
            },
            [self] {
                if (DownloadableItem* row = self.Get()) row->UpdateState();
            },
            [self](DownloadFailure f) {
                DownloadableItem* row = self.Get();
                if (!row) return;
                SetText(row->failureText, Why(f));
                Show(row->failureText, true);
                row->UpdateState();
            });
    }
    // Follows both branches, so the label and width react to the click without waiting for a
    // callback.
    UpdateButtons();
}

void DownloadableItem::OnDeleteButton() {
    if (!_content) return;
    // An update under way would write into the folder being deleted.
    if (ContentDownloader* store = ContentDownloader::Instance.Get(); store && store->DownloadInProgress(*_content))
        store->CancelDownload(*_content);
    ContentDownloader::DeleteContent(*_content);
    Show(failureText, false);
    // Reads the store again instead of assuming that the delete succeeded.
    UpdateState();
}

// ---- thumbnail on demand ----

bool DownloadableItem::InViewport() const {
    // Relies on the hierarchy row, list, viewport. If the row or the viewport has no RectTransform
    // the row counts as out of view and loads no thumbnail.
    const Object* parent = GetObject()->Parent();
    const Object* viewport = parent ? parent->Parent() : nullptr;
    const RectTransform* row = RectTransform::Of(GetObject());
    const RectTransform* view = viewport ? RectTransform::Of(viewport) : nullptr;
    if (!row || !view) return false;
    Vec3 r[4], v[4];
    row->GetWorldCorners(r);
    view->GetWorldCorners(v);
    // Taking the extremes of all four corners avoids depending on the order in which they are
    // returned.
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (const Vec3& c : v) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // One corner inside is enough, edges included: with a view from 0 to 600 high and as wide as
    // the row, a row from 550 to 700 is visible. This suits rows no larger than the viewport, as a
    // row with all corners outside counts as hidden.
    for (const Vec3& c : r)
        if (c.x >= minX && c.x <= maxX && c.y >= minY && c.y <= maxY) return true;
    return false;
}

void DownloadableItem::Update() {
    if (!_content) return;
    const bool visible = InViewport();
    // Acts on changes only, so a row that stays in view asks for its thumbnail once and not every
    // frame.
    if (visible != _visible) SetVisible(visible);
}

void DownloadableItem::SetVisible(bool visible) {
    _visible = visible;
    if (visible) {
        const Handle<AspectRatioImage> picture = thumbnail;
        // The row is passed as the owner, which is what lets ClearAllRequests(this) drop the
        // request later.
        FbDatabase::GetThumbnail(*_content, this, [picture](TexturePtr texture) {
            if (AspectRatioImage* p = picture.Get()) p->SetTexture(std::move(texture));
        });
    } else {
        ClearThumbnail();
        // Without this a late answer could put the picture back on a row that has scrolled away.
        ImageDownloader::ClearAllRequests(this);
    }
}

void DownloadableItem::ClearThumbnail() {
    if (AspectRatioImage* p = thumbnail.Get()) p->SetTexture(nullptr);
}

void DownloadableItem::OnDisable() {
    // The downloader may already be gone when the scene is torn down, hence the check.
    if (ImageDownloader::Instance.Alive()) ImageDownloader::ClearAllRequests(this);
    // Lets the first Update after the row is enabled again see a change and request the thumbnail
    // anew.
    _visible = false;
    ClearThumbnail();
}

void DownloadableItem::OnDestroy() {
    if (ImageDownloader::Instance.Alive()) ImageDownloader::ClearAllRequests(this);
}

}  // namespace lv
