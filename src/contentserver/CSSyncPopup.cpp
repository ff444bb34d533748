/*
 * Shows what a content server's package would bring to this device and, on request, makes the
 * local store match it. Awake reads the free space and starts Getting, which finds the server and
 * reads the package; Reading checks it against the catalogue and enables the sync button if there
 * is room. SyncRoutine then cleans the store and transfers the missing items one after another
 * until the list ends or one fails. _syncing blocks both a second start and Close meanwhile, and
 * _transferDir tells OnDestroy which partial file to delete.
 */
#include "contentserver/CSSyncPopup.h"

#include <cmath>
#include <filesystem>

#include "contentserver/CSClient.h"
#include "data/Database.h"
#include "data/LocalMetadata.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace lv {

namespace {

using FbDatabase::ContentType;

// The words are path segments of the server's content URLs. Other kinds give null, and SyncRoutine
// skips such items.
const char* KindWord(ContentType kind) {
    switch (kind) {
        case ContentType::Video: return "video";
        case ContentType::Audio: return "audio";
        case ContentType::Guide: return "guide";
        default: return nullptr;
    }
}

// What the user reads when an item could not be brought over.
const char* Reason(DownloadFailure failure) {
    // There is no default case; a value outside the enumeration falls through to the general text
    // at the end.
    switch (failure) {
        case DownloadFailure::Connection: return "the content server cannot be reached";
        case DownloadFailure::HttpStatus: return "the content server refused it";
        case DownloadFailure::NoLength:
        case DownloadFailure::Incomplete: return "the content server sent it incomplete";
        case DownloadFailure::Storage: return "it could not be stored on this device";
        case DownloadFailure::Busy: return "another download is writing it";
        case DownloadFailure::Refused: return "it cannot be stored on this device";
    }
    return "it failed";
}

// Up to two decimals, without trailing zeros, halves away from zero.
std::string Percent(float fraction) {
    // The fraction is rounded in hundredths of a percent: 0.125 gives 1250, then "12.50", then
    // "12.5".
    const double hundredths = std::round(static_cast<double>(fraction) * 10000.0);
    // The two fixed decimals guarantee a point, which stops the stripping of zeros: "100.00"
    // becomes "100", not "1".
    std::string text = fmt::format("{:.2f}", hundredths / 100.0);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    // A tiny negative fraction rounds to negative zero, which would print as "-0".
    return text == "-0" ? "0" : text;
}

}  // namespace

// `index` counts from zero: index 2 of 10 reads "Downloading item 3 of 10".
std::string CSSyncPopup::ItemStatus(size_t index, size_t count) {
    return fmt::format("Downloading item {} of {}", index + 1, count);
}

// `percent` is a fraction from 0 to 1, despite its name; Percent does the scaling, so 0.5 shows as
// "50%".
std::string CSSyncPopup::ProgressStatus(size_t index, size_t count, const std::string& speed, float percent) {
    return ItemStatus(index, count) + "\n" + fmt::format("{},  {}%", speed, Percent(percent));
}

// FreeSpaceQuery, when set, replaces the real measurement. If the space cannot be read the result
// is 0, which makes Reading refuse any package that needs room.
int64_t CSSyncPopup::QueryFreeSpace() {
    if (FreeSpaceQuery) return FreeSpaceQuery();
    const auto mib = FreeSpaceMiB(Paths::DataDir());
    if (!mib) {
        Log::Warning("the free space of {} cannot be read", Paths::DataDir().string());
        return 0;
    }
    // Widened before multiplying: 4096 MiB is 4294967296 bytes, more than 32 bits hold.
    return static_cast<int64_t>(*mib) * 1048576;
}

void CSSyncPopup::ResetStatics() {
    StallTimeout = 30;
    FreeSpaceQuery = {};
    OnSynced.Clear();
    _open = 0;
}

void CSSyncPopup::Awake() {
    ++_open;
    // Remembers that this instance was counted, so OnDestroy takes back exactly what Awake added.
    _counted = true;
    if (Button* b = syncButton.Get()) b->onClick.AddListener([this] { StartSync(); });
    if (Button* b = closeButton.Get()) b->onClick.AddListener([this] { Close(); });
    // Measured once, here; Reading compares the package with this figure.
    _freeSpace = QueryFreeSpace();
    SetText(freeSpaceText, "Free space: " + Common::HumanReadableSize(_freeSpace));
    StartRoutine(Getting());
}

void CSSyncPopup::OnDestroy() {
    if (_counted) --_open;
    _counted = false;
    // Closed mid-transfer (the back key): the item stays as it was; only its partial file goes.
    if (!_transferDir.empty()) {
        std::error_code ec;
        // The error code overload does not throw when the file is missing.
        std::filesystem::remove(std::filesystem::path(_transferDir) / "part", ec);
    }
}

void CSSyncPopup::SetUpPopUp(std::function<void()> close) { _close = std::move(close); }

void CSSyncPopup::Close() {
    if (_syncing) return;
    // A copy, because destroying the pop-up also destroys _close while it would still be running.
    auto close = _close;  // the close action destroys this pop-up
    if (close) close();
}

void CSSyncPopup::SetText(const Handle<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) t->SetText(value);
}

void CSSyncPopup::SetInteractable(const Handle<Button>& button, bool value) {
    if (Button* b = button.Get()) b->interactable = value;
}

Routine CSSyncPopup::Getting() {
    // Stays disabled on every early return below; Reading enables it once the package is known to
    // fit.
    SetInteractable(syncButton, false);
    SetText(statusText, "Searching for a content server...");
    SetText(videosText, "... videos");
    SetText(audiosText, "... audio tracks");
    SetText(guidesText, "... guided meditations");
    SetText(netSizeText, "Net sync size: ...");

    Routine finding = CSClient::Finding();
    co_await finding;
    // After a socket error the last known server is still set, so the routine goes on and tries
    // it.
    if (!CSClient::ServerHost()) {
        SetText(statusText, "Unable to find content server.");
        co_return;
    }
    CSClient* client = CSClient::Instance.Get();
    if (!client || !client->IsActiveAndEnabled()) {
        Log::Error("the content-server client is not running");
        SetText(statusText, "Error obtaining package.");
        co_return;
    }
    // The outer optional says whether the reply has come, the inner one whether it had a body.
    // Both are needed, since "no body" is also an answer and must end the wait. It is shared
    // because the callback may outlive this routine.
    auto answer = std::make_shared<std::optional<std::optional<std::string>>>();
    // No second discovery: the one awaited above has just ended.
    client->GetPackage([answer](std::optional<std::string> text) { *answer = std::move(text); }, false);
    co_await Until([answer] { return answer->has_value(); });

    std::string why = "The server sent nothing.";
    if (const auto& text = **answer) _package = Package::Read(*text, &why);
    if (!_package) {
        SetText(statusText, "Error obtaining package.\n" + why);
        co_return;
    }
    // The experiences may arrive after the pop-up has been closed, so the callback goes through a
    // handle.
    Handle<CSSyncPopup> self(this);
    Database::GetExperiences([self](const FbDatabase::Experiences& experiences) {
        if (CSSyncPopup* popUp = self.Get()) popUp->Reading(experiences);
    });
}

void CSSyncPopup::Reading(const FbDatabase::Experiences& experiences) {
    if (!_package || _catalogue) return;  // once
    _catalogue = Database::LoadedExperiences();
    // Keeps the database's own object when that is what was passed, and otherwise copies it: the
    // reference need not outlive this call, while the sync goes on using pointers to its items.
    if (!_catalogue || _catalogue.get() != &experiences)
        _catalogue = std::make_shared<const FbDatabase::Experiences>(experiences);
    _package->Validate(*_catalogue);
    const int64_t net = _package->GetNetSize();
    SetText(videosText, fmt::format("{} videos", _package->Videos().size()));
    SetText(audiosText, fmt::format("{} audio tracks", _package->Audios().size()));
    SetText(guidesText, fmt::format("{} guided meditations", _package->Guides().size()));
    SetText(netSizeText, "Net sync size: " + Common::HumanReadableSize(net));
    // Strictly less: a package that needs exactly the free space is refused.
    if (net < _freeSpace) {
        SetInteractable(syncButton, true);
        SetText(statusText, "Ready to sync.");
    } else {
        SetInteractable(syncButton, false);
        SetText(statusText, "Not enough space to sync.");
    }
}

void CSSyncPopup::StartSync() {
    if (_syncing || !_package || !_catalogue) return;
    _syncing = true;
    StartRoutine(SyncRoutine(_catalogue));
}

// Holding the shared pointer as a parameter keeps the catalogue, and the item pointers taken from
// it, alive for as long as the routine runs.
Routine CSSyncPopup::SyncRoutine(std::shared_ptr<const FbDatabase::Experiences> catalogue) {
    SetInteractable(syncButton, false);
    SetInteractable(closeButton, false);

    ContentDownloader* store = ContentDownloader::Instance.Get();
    // Downloads started from the downloads screen would write into folders the sync is
    // about to delete or replace.
    if (store) {
        std::vector<const FbDatabase::Content*> all;
        for (const auto* v : catalogue->Videos()) all.push_back(v);
        for (const auto* a : catalogue->Audios()) all.push_back(a);
        for (const auto* g : catalogue->Guides()) all.push_back(g);
        all.push_back(&LocalMetadata::Tutorial());
        for (const auto* item : all)
            if (store->DownloadInProgress(*item)) store->CancelDownload(*item);
    }

    // What the package does not hold goes. An out-of-date copy stays until its new version
    // has arrived: a transfer that fails must not cost the user the copy that plays.
    std::vector<const FbDatabase::Content*> keep;
    for (const auto& [item, meta] : _package->ContentDict) keep.push_back(item);
    // Comes after the cancellations above, so no running download can write into a folder being
    // deleted.
    ContentDownloader::Clean(keep);
    const std::vector<const FbDatabase::Content*> patch = _package->GetPatch(false);

    std::string stopped;
    // The first failure ends the loop; items already transferred stay in the store.
    for (size_t i = 0; i < patch.size() && stopped.empty(); ++i) {
        const FbDatabase::Content& item = *patch[i];
        const ContentLocalMeta* meta = _package->MetaOf(&item);
        const char* kind = KindWord(item.ContentType);
        if (!meta || !kind) continue;
        const std::string base = std::string(kind) + "/" + *item.Id;
        // For a video with Id "a1" the path is "content/video/a1/data", and its picture is at
        // "content/video/a1/thumb".
        const std::string mediaUrl = CSClient::GetContentUrl(base + "/data");
        const std::string thumbUrl = CSClient::GetContentUrl(base + "/thumb");
        SetText(statusText, ItemStatus(i, patch.size()));
        if (!store || !store->IsActiveAndEnabled()) {
            stopped = "the content store is not running";
            break;
        }

        // These three are shared between the transfer's callbacks and the loop below, which run in
        // different routines.
        auto failure = std::make_shared<std::optional<DownloadFailure>>();
        auto lastBytes = std::make_shared<uint64_t>(0);
        // Starts at the current time, so a transfer that never delivers a byte also counts as
        // stalled.
        auto lastChange = std::make_shared<double>(Time::RealtimeSinceStartup());
        Handle<CSSyncPopup> self(this);
        const size_t count = patch.size();
        Routine transfer = store->DownloadCustom(
            item, mediaUrl, thumbUrl, meta->Version,
            [self, i, count, lastBytes, lastChange](Common::Progress& p) {
                // Only a changed byte count resets the clock; progress calls that repeat the same
                // count do not.
                if (p.DownloadedBytes != *lastBytes) {
                    *lastBytes = p.DownloadedBytes;
                    *lastChange = Time::RealtimeSinceStartup();
                }
                if (CSSyncPopup* popUp = self.Get())
                    popUp->SetText(popUp->statusText, ProgressStatus(i, count, p.Speed(), p.Percent));
            },
            [failure](DownloadFailure f) { *failure = f; });
        // Set before the transfer starts, so that OnDestroy can find the partial file if the
        // pop-up is closed at any point.
        _transferDir = ContentDownloader::ContentPath(item);
        // Started as a routine of its own rather than awaited, so the loop can watch it each frame
        // and stop it.
        const RoutineId running = StartRoutine(std::move(transfer));
        bool stalled = false;
        while (IsRoutineRunning(running)) {
            // With a timeout of 30 and the last new byte at second 100, the transfer is given up
            // on the first frame after second 130.
            if (Time::RealtimeSinceStartup() - *lastChange > StallTimeout) {
                stalled = true;
                // Stopped before its partial file is removed, so that it does not go on writing to
                // it.
                StopRoutine(running);
                std::error_code ec;
                std::filesystem::remove(std::filesystem::path(_transferDir) / "part", ec);
                break;
            }
            co_await NextFrame();
        }
        // The transfer is over; from here OnDestroy has no partial file to delete.
        _transferDir.clear();
        const std::string title = item.Title.value_or(*item.Id);
        // Tested first, because a transfer stopped from outside may have reported no failure of
        // its own.
        if (stalled) stopped = fmt::format("item {} of {} ({}) stalled: the content server stopped answering", i + 1,
                                           count, title);
        else if (*failure)
            stopped = fmt::format("item {} of {} ({}) was not synced: {}", i + 1, count, title, Reason(**failure));
    }

    _syncing = false;
    SetInteractable(closeButton, true);
    if (stopped.empty()) {
        SetText(statusText, "Done!");
    } else {
        Log::Warning("content-server sync stopped: {}", stopped);
        SetText(statusText, "Sync stopped: " + stopped + ".");
    }
    // Raised after a stopped sync too, since the cleaning and the finished items have already
    // changed the store.
    OnSynced.Invoke();
}

}  // namespace lv
