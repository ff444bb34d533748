#pragma once
// The on-device store of catalogue items (videos, music tracks, guides) and their
// downloads, plus the paths of the media installed with the app.
//
// Layout under the persistent data folder:
//   content/<video|audio|guide>/<item Id>/data.txt   media, raw bytes as served
//                                        /thumb.txt  thumbnail, raw bytes as served
//                                        /version    decimal signed 64-bit, no line end
//                                        /part       the transfer in progress
// An item is installed when data.txt, thumb.txt and a parsable version all exist. A
// transfer removes the version before it moves a new file in and writes it last, so an
// update that fails, is cancelled or is killed halfway reads as not installed, never as the
// old version over new files. When the store starts it removes what an interrupted run left:
// "part" files and item directories without a version.
//
// Item ids come from outside (catalogue, content-server package): an id that is not a
// single harmless file name has no item directory (ContentPath ""), and every operation
// on such an item touches nothing. Interactive items are never stored either.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "data/Content.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/http/HttpRequest.h"
#include "shell/Common.h"

namespace lv {

// Why a download did not install its item.
enum class DownloadFailure {
    Refused,      // interactive item, unsafe or missing Id, missing address
    Busy,         // another transfer writes this item's files right now
    Connection,   // no connection, or it broke off
    HttpStatus,   // the server answered with an error status
    NoLength,     // the server never announced the length of the body
    Incomplete,   // fewer or more bytes arrived than announced
    Storage,      // the files could not be written or moved into place
};
const char* ToString(DownloadFailure failure);

class ContentDownloader : public Component {
public:
    using Content = FbDatabase::Content;
    using ProgressCallback = Common::ProgressCallback;
    using Callback = std::function<void()>;
    using FailureCallback = std::function<void(DownloadFailure)>;

    // One item's download in progress. Callers that join it chain their callbacks.
    struct Download {
        FbDatabase::Content Content;  // copy of the item as it was when the download began
        ProgressCallback Progress = [](Common::Progress&) {};
        Callback OnCancel = [] {};
        Callback OnDone = [] {};
        FailureCallback OnFailed = [](DownloadFailure) {};
        RoutineId RunningTransfer;
        HttpRequest::Ptr CurrentRequest;
        std::string ItemPath;
        bool Ended = false;
    };

    static inline Handle<ContentDownloader> Instance;

    // Set by the first store object (empty before that; read on first use otherwise).
    static std::string ContentDir();
    static std::string VideoDir();
    static std::string AudioDir();
    static std::string GuideDir();

    // The item's directory; "" for interactive items and ids that are not a safe name.
    static std::string ContentPath(const Content& item);
    // The files of the item directory; "" when the item has none. DataFilePath first moves
    // an old "data" file to "data.txt" (or drops it when "data.txt" exists).
    static std::string DataFilePath(const Content& item);
    static std::string VersionFilePath(const Content& item);
    static std::string ThumbFilePath(const Content& item);
    static std::string TempFilePath(const Content& item);

    // The stored version, or -1 when the item is not installed.
    static int64_t GetLocalVersion(const Content& item);
    // Bytes of data.txt, thumb.txt and part of the item (those that exist; a "part" exists
    // only while a transfer runs).
    static int64_t GetLocalSize(const Content& item);
    // The same over every item directory of the store.
    static int64_t GetTotalLocalSize();
    // Every item directory: the video ones, then audio, then guide (each by name).
    static std::vector<std::string> ContentDirectories();
    // Removes the item directory and all in it.
    static void DeleteContent(const Content& item);
    // Removes every item directory whose name is the Id of no item in `keep`.
    // Takes items or pointers to items of any kind.
    template <class Range> static void Clean(const Range& keep) {
        std::vector<std::string> ids;
        for (const auto& item : keep) {
            if constexpr (std::is_pointer_v<std::decay_t<decltype(item)>>) {
                if (item && item->Id) ids.push_back(*item->Id);
            } else if (item.Id) {
                ids.push_back(*item.Id);
            }
        }
        CleanKeepingIds(ids);
    }
    static void CleanKeepingIds(const std::vector<std::string>& ids);

    // Downloads the media file, then the thumbnail, then writes the version. A second call
    // for the same item (the same record) while it runs joins it: its callbacks are added
    // to those already there and no second transfer starts. `onFailed` runs instead of
    // `onDone` when the item could not be installed. A failed transfer never takes the place
    // of a stored file; but once the new media is in, a failing thumbnail leaves the item
    // not installed (no version) until it is downloaded again.
    void DownloadContent(const Content& item, ProgressCallback progress, Callback onCancel, Callback onDone,
                         FailureCallback onFailed = {});
    bool DownloadInProgress(const Content& item) const;
    // Stops the item's download. Cancelled while the media arrives, the item stays as it was;
    // once new media is in place, the files stay and the item has no version.
    void CancelDownload(const Content& item);
    // Installs the item from the given addresses with the given version, one transfer after
    // the other; the caller runs the routine (and waits for it) on a host of its own. No
    // entry in the table of downloads, no cancel. `onFailed` tells why it stopped early; the
    // version is written only when both files are in.
    Routine DownloadCustom(const Content& item, std::string mediaUrl, std::string thumbnailUrl, int64_t version,
                           ProgressCallback progress, FailureCallback onFailed = {});

    // The stored copy's data.txt and thumb.txt when the item is installed; else the media
    // installed with the app: <StaticData>/Audio/<Hash>.mp3 for every kind, and
    // <StaticData>/Thumb/<Hash>.jpg. "" (and a log line) for a Hash that is not a plain file
    // name: it comes from the catalogue and must not reach outside the media folder.
    // An item without a Hash has no packaged thumbnail (the built-in "None" guide): its
    // thumbnail is its ThumbnailUrl, which the image cache finds among the packaged pictures
    // of web addresses, or fetches.
    static std::string LocalDataPathOrUrl(const Content& content);
    static std::string BestThumbnailUri(const Content& content);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void RemoveLeftovers();
    Routine RunDownload(std::shared_ptr<Download> download);
    void EndDownload(const std::shared_ptr<Download>& download);
    void DropAll();

    std::unordered_map<const Content*, std::shared_ptr<Download>> _downloads;
};

}  // namespace lv
