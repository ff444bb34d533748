#include "store/ContentDownloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unordered_set>

#include "data/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/Singleton.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "store/DownloadHandlerFileAsync.h"
#include "store/StoreWriter.h"

namespace fs = std::filesystem;

namespace lv {

namespace {

constexpr const char* kDataFile = "data.txt";
constexpr const char* kOldDataFile = "data";
constexpr const char* kThumbFile = "thumb.txt";
constexpr const char* kVersionFile = "version";
constexpr const char* kTempFile = "part";

struct StorePaths {
    std::string content, video, audio, guide;
};

StorePaths& Store() {
    static StorePaths paths;
    return paths;
}

void SetPaths() {
    const fs::path root = Paths::DataDir() / "content";
    Store() = {root.string(), (root / "video").string(), (root / "audio").string(), (root / "guide").string()};
}

const StorePaths& CurrentPaths() {
    if (Store().content.empty()) SetPaths();
    return Store();
}

// Item directories a transfer is writing into right now. Two transfers into one "part"
// would interleave their chunks, so the second is refused.
std::unordered_set<std::string>& Busy() {
    static std::unordered_set<std::string> busy;
    return busy;
}

struct BusyGuard {
    std::string path;
    ~BusyGuard() {
        if (!path.empty()) Busy().erase(path);
    }
};

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

int64_t SizeIfFile(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return 0;
    const auto size = fs::file_size(p, ec);
    return ec ? 0 : static_cast<int64_t>(size);
}

void RemoveFile(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
    if (ec) Log::Warning("could not remove {}: {}", p.string(), ec.message());
}

// Removes `p` so that a crash afterwards cannot bring it back: the folder is flushed too.
// True when it is gone.
bool RemoveDurably(const fs::path& p) {
    std::error_code ec;
    if (!fs::remove(p, ec)) return !ec;
    const int fd = ::open(p.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

// "data" is the older name of the media file.
fs::path MigratedDataFile(const fs::path& dir) {
    const fs::path current = dir / kDataFile, old = dir / kOldDataFile;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(old, ec))) {
        if (fs::exists(fs::symlink_status(current, ec))) fs::remove(old, ec);
        else fs::rename(old, current, ec);
        if (ec) Log::Warning("could not move the old media file {}: {}", old.string(), ec.message());
    }
    return current;
}

std::optional<int64_t> ParseVersion(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(space) - first + 1);
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The version of the item directory `dir` when data.txt (after moving an old "data"),
// thumb.txt and a parsable version are there; else -1.
int64_t InstalledVersion(const fs::path& dir) {
    if (!IsFile(MigratedDataFile(dir)) || !IsFile(dir / kVersionFile) || !IsFile(dir / kThumbFile)) return -1;
    const auto text = ReadTextFile(dir / kVersionFile);
    if (!text) return -1;
    return ParseVersion(*text).value_or(-1);
}

// Why a finished transfer cannot be installed, if it cannot.
std::optional<DownloadFailure> CheckTransfer(const HttpRequest& request, const DownloadHandlerFileAsync& handler) {
    if (handler.WriteError()) return DownloadFailure::Storage;
    switch (request.Result()) {
        case HttpResult::Success: break;
        case HttpResult::ProtocolError: return DownloadFailure::HttpStatus;
        default: return DownloadFailure::Connection;
    }
    if (!handler.LengthAnnounced()) return DownloadFailure::NoLength;
    if (handler.ReceivedBytes() != handler.ContentLength()) return DownloadFailure::Incomplete;
    return std::nullopt;
}

// Runs `job` on the store's disk worker after everything queued before it and waits (frame
// by frame) for its answer; `*error` gets what it returned.
Routine OnDiskWorker(std::function<std::error_code()> job, std::error_code* error) {
    auto answer = std::make_shared<std::optional<std::error_code>>();
    StoreWriter::Then(std::move(job), [answer](std::error_code ec) { *answer = ec; });
    co_await Until([answer] { return answer->has_value(); });
    *error = **answer;
}

// One GET into "part" of `dir` (the chunks written by the disk worker), then moved over the
// media file (`media`) or the thumbnail. `failure` is set when it did not go into place;
// "part" is gone then.
Routine Transfer(HttpRequest::Ptr request, fs::path dir, bool media, Common::ProgressCallback progress,
                 std::optional<DownloadFailure>* failure) {
    const fs::path part = dir / kTempFile;
    // A transfer abandoned with its routine (its host gone) leaves no "part" behind, and its
    // move into place, if queued already, does not happen.
    auto live = std::make_shared<std::atomic_bool>(true);
    struct Abandoned {
        const fs::path& part;
        std::shared_ptr<std::atomic_bool> live;
        bool finished = false;
        ~Abandoned() {
            if (finished) return;
            *live = false;
            std::error_code ec;
            fs::remove(part, ec);
        }
    } abandoned{part, live};
    auto handler = std::make_shared<DownloadHandlerFileAsync>(part.string());
    co_await Common::Downloading(handler, request, std::move(progress), {});
    *failure = CheckTransfer(*request, *handler);
    if (*failure) {
        abandoned.finished = true;
        Log::Warning("download of {} failed ({}): {}", request->Url(), ToString(**failure),
                     request->Error().empty() ? "nothing installed" : request->Error());
        RemoveFile(part);
        co_return;
    }
    const fs::path target = media ? MigratedDataFile(dir) : dir / kThumbFile;
    // On the worker, after the last chunk: the old version goes before any new file moves in
    // and comes back last, so an update cut short reads as not installed instead of new media
    // under the old version.
    auto why = std::make_shared<std::string>();
    std::error_code ec;
    Routine finishing = OnDiskWorker(
        [file = handler->File(), part, target, dir, live, why]() -> std::error_code {
            if (!*live) return std::make_error_code(std::errc::operation_canceled);
            if (const auto e = file->Error()) {
                *why = "cannot write " + part.string();
                return e;
            }
            if (!RemoveDurably(dir / kVersionFile)) {
                *why = "could not remove the version of " + dir.string();
                return std::make_error_code(std::errc::io_error);
            }
            *why = "could not move " + target.string() + " into place";
            return MoveIntoPlace(part, target);
        },
        &ec);
    co_await finishing;
    abandoned.finished = true;
    if (ec) {
        Log::Error("{}: {}", *why, ec.message());
        RemoveFile(part);
        *failure = DownloadFailure::Storage;
    }
}

// Writes "version" on the disk worker, after the files it vouches for.
Routine WriteVersion(fs::path dir, int64_t version, std::optional<DownloadFailure>* failure) {
    std::error_code ec;
    Routine writing = OnDiskWorker([dir, version] { return WriteFileAtomic(dir / kVersionFile, std::to_string(version)); }, &ec);
    co_await writing;
    if (ec) {
        Log::Error("could not write the version of {}: {}", dir.string(), ec.message());
        *failure = DownloadFailure::Storage;
    }
}

// Why an item cannot be downloaded at all, if it cannot.
std::optional<DownloadFailure> Refusal(const FbDatabase::Content& item, const std::string& dir, bool addresses) {
    // Ids come from outside: logged quoted and escaped so they cannot forge log lines.
    if (dir.empty()) {
        Log::Warning("item {:?} cannot be stored: {}", item.Id.value_or(""),
                     item.ContentType == FbDatabase::ContentType::Interactive ? "interactive items are not stored"
                                                                              : "its id is not a plain name");
        return DownloadFailure::Refused;
    }
    if (addresses && (!item.Url || item.Url->empty() || !item.ThumbnailUrl || item.ThumbnailUrl->empty())) {
        Log::Warning("item {:?} has no media or thumbnail address", *item.Id);
        return DownloadFailure::Refused;
    }
    if (Busy().contains(dir)) {
        Log::Warning("item {:?} is being written by another transfer", *item.Id);
        return DownloadFailure::Busy;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::Error("cannot create {}: {}", dir, ec.message());
        return DownloadFailure::Storage;
    }
    return std::nullopt;
}

template <class F> void Chain(F& slot, F added) {
    if (!added) return;
    slot = [first = std::move(slot), second = std::move(added)](auto&&... args) {
        first(args...);
        second(args...);
    };
}

Routine CustomTransfer(FbDatabase::Content item, std::string mediaUrl, std::string thumbnailUrl, int64_t version,
                       Common::ProgressCallback progress, ContentDownloader::FailureCallback onFailed) {
    const std::string dir = ContentDownloader::ContentPath(item);
    std::optional<DownloadFailure> failure = Refusal(item, dir, false);
    if (!failure && (mediaUrl.empty() || thumbnailUrl.empty())) failure = DownloadFailure::Refused;
    if (failure) {
        if (onFailed) onFailed(*failure);
        co_return;
    }
    Busy().insert(dir);
    const BusyGuard guard{dir};
    co_await Transfer(HttpRequest::Get(mediaUrl), dir, true, progress, &failure);
    if (!failure) co_await Transfer(HttpRequest::Get(thumbnailUrl), dir, false, progress, &failure);
    if (!failure) co_await WriteVersion(dir, version, &failure);
    if (failure && onFailed) onFailed(*failure);
}

}  // namespace

const char* ToString(DownloadFailure failure) {
    switch (failure) {
        case DownloadFailure::Refused: return "refused";
        case DownloadFailure::Busy: return "busy";
        case DownloadFailure::Connection: return "connection";
        case DownloadFailure::HttpStatus: return "HTTP status";
        case DownloadFailure::NoLength: return "no length";
        case DownloadFailure::Incomplete: return "incomplete";
        case DownloadFailure::Storage: return "storage";
    }
    return "?";
}

// ---- layout ----

std::string ContentDownloader::ContentDir() { return CurrentPaths().content; }
std::string ContentDownloader::VideoDir() { return CurrentPaths().video; }
std::string ContentDownloader::AudioDir() { return CurrentPaths().audio; }
std::string ContentDownloader::GuideDir() { return CurrentPaths().guide; }

std::string ContentDownloader::ContentPath(const Content& item) {
    if (!item.Id || !IsSafePathComponent(*item.Id)) return {};
    const StorePaths& p = CurrentPaths();
    switch (item.ContentType) {
        case FbDatabase::ContentType::Video: return (fs::path(p.video) / *item.Id).string();
        case FbDatabase::ContentType::Audio: return (fs::path(p.audio) / *item.Id).string();
        case FbDatabase::ContentType::Guide: return (fs::path(p.guide) / *item.Id).string();
        default: return {};
    }
}

std::string ContentDownloader::DataFilePath(const Content& item) {
    const std::string dir = ContentPath(item);
    return dir.empty() ? std::string() : MigratedDataFile(dir).string();
}

namespace {
std::string InItemDir(const FbDatabase::Content& item, const char* name) {
    const std::string dir = ContentDownloader::ContentPath(item);
    return dir.empty() ? std::string() : (fs::path(dir) / name).string();
}
}  // namespace

std::string ContentDownloader::VersionFilePath(const Content& item) { return InItemDir(item, kVersionFile); }
std::string ContentDownloader::ThumbFilePath(const Content& item) { return InItemDir(item, kThumbFile); }
std::string ContentDownloader::TempFilePath(const Content& item) { return InItemDir(item, kTempFile); }

int64_t ContentDownloader::GetLocalVersion(const Content& item) {
    const std::string dir = ContentPath(item);
    return dir.empty() ? -1 : InstalledVersion(dir);
}

int64_t ContentDownloader::GetLocalSize(const Content& item) {
    const std::string dir = ContentPath(item);
    if (dir.empty()) return 0;
    return SizeIfFile(MigratedDataFile(dir)) + SizeIfFile(fs::path(dir) / kThumbFile) +
           SizeIfFile(fs::path(dir) / kTempFile);
}

int64_t ContentDownloader::GetTotalLocalSize() {
    int64_t total = 0;
    for (const auto& dir : ContentDirectories())
        for (const char* name : {kDataFile, kThumbFile, kTempFile}) total += SizeIfFile(fs::path(dir) / name);
    return total;
}

std::vector<std::string> ContentDownloader::ContentDirectories() {
    std::vector<std::string> all;
    const StorePaths& p = CurrentPaths();
    for (const std::string* kind : {&p.video, &p.audio, &p.guide}) {
        std::vector<std::string> dirs;
        std::error_code ec;
        for (fs::directory_iterator it(*kind, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            if (it->is_directory(typeError)) dirs.push_back(it->path().string());
        }
        std::sort(dirs.begin(), dirs.end());
        all.insert(all.end(), dirs.begin(), dirs.end());
    }
    return all;
}

void ContentDownloader::DeleteContent(const Content& item) {
    const std::string dir = ContentPath(item);
    if (dir.empty()) {
        if (item.ContentType != FbDatabase::ContentType::Interactive)
            Log::Warning("not deleting item {:?}: its id is not a plain name", item.Id.value_or(""));
        return;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (ec) Log::Warning("could not delete {}: {}", dir, ec.message());
}

void ContentDownloader::CleanKeepingIds(const std::vector<std::string>& ids) {
    const std::unordered_set<std::string> keep(ids.begin(), ids.end());
    for (const auto& dir : ContentDirectories()) {
        if (keep.contains(fs::path(dir).filename().string())) continue;
        std::error_code ec;
        fs::remove_all(dir, ec);
        if (ec) Log::Warning("could not delete {}: {}", dir, ec.message());
    }
}

// ---- downloads ----

void ContentDownloader::Awake() {
    if (!Singleton(this, Instance)) return;
    SetPaths();
    for (const std::string* dir : {&Store().video, &Store().audio, &Store().guide}) {
        std::error_code ec;
        fs::create_directories(*dir, ec);
        if (ec) Log::Error("cannot create {}: {}", *dir, ec.message());
    }
    RemoveLeftovers();
}

// Nothing transfers yet when the store starts, so whatever a transfer leaves behind is from
// a run that was cut short: "part" files, temporary version files, and items that never
// got their version (an interrupted first download or update), which read as not installed
// and would otherwise take up room for nothing.
void ContentDownloader::RemoveLeftovers() {
    for (const auto& dir : ContentDirectories()) {
        const fs::path item(dir);
        std::error_code ec;
        for (fs::directory_iterator it(item, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name == kTempFile || name.starts_with(std::string(".") + kVersionFile + ".tmp.")) RemoveFile(it->path());
        }
        if (InstalledVersion(item) >= 0) continue;
        Log::Info("removing {}: an interrupted download left it without a version", dir);
        fs::remove_all(item, ec);
        if (ec) Log::Warning("could not delete {}: {}", dir, ec.message());
    }
}

void ContentDownloader::OnDisable() { DropAll(); }

void ContentDownloader::OnDestroy() {
    DropAll();
    SingletonDestroy(this, Instance);
}

// The routines end with the host; their transfers and table entries go with them, quietly
// (the screens that asked may be gone already).
void ContentDownloader::DropAll() {
    auto downloads = std::move(_downloads);
    _downloads.clear();
    for (auto& [key, d] : downloads) {
        d->Ended = true;
        if (d->CurrentRequest) d->CurrentRequest->Abort();
        d->CurrentRequest.reset();
        RemoveFile(fs::path(d->ItemPath) / kTempFile);
        Busy().erase(d->ItemPath);
    }
}

void ContentDownloader::DownloadContent(const Content& item, ProgressCallback progress, Callback onCancel,
                                        Callback onDone, FailureCallback onFailed) {
    if (auto it = _downloads.find(&item); it != _downloads.end()) {
        Download& d = *it->second;
        Chain(d.Progress, std::move(progress));
        Chain(d.OnCancel, std::move(onCancel));
        Chain(d.OnDone, std::move(onDone));
        Chain(d.OnFailed, std::move(onFailed));
        return;
    }
    const std::string dir = ContentPath(item);
    std::optional<DownloadFailure> refusal;
    if (!IsActiveAndEnabled()) {
        Log::Warning("the content store is not running; download of {:?} not started", item.Id.value_or(""));
        refusal = DownloadFailure::Refused;
    } else {
        refusal = Refusal(item, dir, true);
    }
    if (refusal) {
        if (onFailed) onFailed(*refusal);
        return;
    }
    auto d = std::make_shared<Download>();
    d->Content = item;
    d->ItemPath = dir;
    Chain(d->Progress, std::move(progress));
    Chain(d->OnCancel, std::move(onCancel));
    Chain(d->OnDone, std::move(onDone));
    Chain(d->OnFailed, std::move(onFailed));
    _downloads[&item] = d;
    Busy().insert(dir);
    const RoutineId id = StartRoutine(RunDownload(d));
    if (!d->Ended) d->RunningTransfer = id;
}

Routine ContentDownloader::RunDownload(std::shared_ptr<Download> d) {
    if (d->CurrentRequest) co_return;
    std::optional<DownloadFailure> failure;
    for (const bool media : {true, false}) {
        d->CurrentRequest = HttpRequest::Get(media ? *d->Content.Url : *d->Content.ThumbnailUrl);
        co_await Transfer(d->CurrentRequest, d->ItemPath, media, d->Progress, &failure);
        if (d->Ended) co_return;
        d->CurrentRequest.reset();
        if (failure) break;
    }
    if (!failure) {
        co_await WriteVersion(d->ItemPath, d->Content.Version, &failure);
        if (d->Ended) co_return;
    }
    EndDownload(d);
    if (failure) d->OnFailed(*failure);
    else d->OnDone();
}

void ContentDownloader::EndDownload(const std::shared_ptr<Download>& d) {
    d->Ended = true;
    if (d->CurrentRequest) d->CurrentRequest->Abort();
    d->CurrentRequest.reset();
    std::erase_if(_downloads, [&](const auto& entry) { return entry.second == d; });
    Busy().erase(d->ItemPath);
}

bool ContentDownloader::DownloadInProgress(const Content& item) const { return _downloads.contains(&item); }

void ContentDownloader::CancelDownload(const Content& item) {
    const auto it = _downloads.find(&item);
    if (it == _downloads.end()) return;
    const std::shared_ptr<Download> d = it->second;
    if (d->RunningTransfer) StopRoutine(d->RunningTransfer);
    EndDownload(d);
    RemoveFile(fs::path(d->ItemPath) / kTempFile);
    // The entry is gone before the callbacks run, so one that starts the item again
    // starts a fresh download instead of joining this one.
    d->OnCancel();
}

Routine ContentDownloader::DownloadCustom(const Content& item, std::string mediaUrl, std::string thumbnailUrl,
                                          int64_t version, ProgressCallback progress, FailureCallback onFailed) {
    return CustomTransfer(item, std::move(mediaUrl), std::move(thumbnailUrl), version, std::move(progress),
                          std::move(onFailed));
}

// ---- packaged media ----

namespace {
// The packaged file <folder>/<Hash><extension>, or "" when Hash is not a plain file name.
std::string PackagedFile(const FbDatabase::Content& content, const std::string& folder, const char* extension) {
    const std::string hash = content.Hash.value_or("");
    if (!IsSafePathComponent(hash)) {
        // Quoted and escaped: the hash comes from the catalogue.
        Log::Warning("item {:?} has no usable packaged file: its hash {:?} is not a plain file name",
                     content.Id.value_or(""), hash);
        return {};
    }
    return (fs::path(folder) / (hash + extension)).string();
}
}  // namespace

// A stored copy (downloaded, or brought by a content-server sync) is what the user asked
// for: it plays, and shows, in place of the file installed with the app.
std::string ContentDownloader::LocalDataPathOrUrl(const Content& content) {
    if (GetLocalVersion(content) >= 0) return DataFilePath(content);
    return PackagedFile(content, Database::StaticAudioPath(), ".mp3");
}

std::string ContentDownloader::BestThumbnailUri(const Content& content) {
    if (GetLocalVersion(content) >= 0) return ThumbFilePath(content);
    // Without a Hash nothing of the item is packaged (the "None" guide): its thumbnail address.
    if (content.Hash.value_or("").empty() && !content.ThumbnailUrl.value_or("").empty()) return *content.ThumbnailUrl;
    return PackagedFile(content, Database::StaticThumbPath(), ".jpg");
}

}  // namespace lv
