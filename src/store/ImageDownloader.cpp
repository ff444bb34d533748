#include "store/ImageDownloader.h"

#include <fstream>
#include <system_error>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/engine/Log.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/UrlEncode.h"
#include "shell/RequestLib.h"
#include "store/DownloadHandlerFileCustom.h"

namespace lv {

namespace fs = std::filesystem;

namespace {

bool FileExists(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

void RemoveFile(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

// Released pixels lie between live heap blocks, where the allocator keeps them for later:
// past this much, hand the free pages back so that leaving a full grid lowers the app's memory.
constexpr size_t kReturnFreedBytes = 4u << 20;

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Decodes one code point of UTF-8 at `i` (advancing it); malformed input gives U+FFFD for
// the offending byte, as the platform's own converters do.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) { ++i; return b0; }
    int len = 0;
    char32_t cp = 0, min = 0;
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    else { ++i; return 0xFFFD; }
    if (i + len > s.size()) { ++i; return 0xFFFD; }
    for (int k = 1; k < len; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++i; return 0xFFFD; }
    i += len;
    return cp;
}

}  // namespace

// --- Folders and names ---

fs::path ImageDownloader::TempDir() { return Paths::CacheDir() / "imageTemp"; }
fs::path ImageDownloader::CacheDir() { return Paths::CacheDir() / "imageCache" / std::to_string(CacheVersion); }
fs::path ImageDownloader::StaticDir() { return Paths::MediaDir() / "Static"; }

void ImageDownloader::PrintCacheDir() { Log::Info("image cache: {}", CacheDir().string()); }

int32_t ImageDownloader::StringHash(std::string_view address) {
    uint32_t h1 = 5381, h2 = 5381;
    size_t position = 0;
    const auto feed = [&](uint32_t unit) {
        if (position % 2 == 0) h1 = (h1 * 33u) ^ unit;
        else h2 = (h2 * 33u) ^ unit;
        ++position;
    };
    for (size_t i = 0; i < address.size();) {
        const char32_t cp = NextCodePoint(address, i);
        if (cp == 0) break;  // the string ends at the first NUL unit
        if (cp >= 0x10000) {
            const uint32_t v = static_cast<uint32_t>(cp) - 0x10000;
            feed(0xD800 + (v >> 10));
            feed(0xDC00 + (v & 0x3FF));
        } else {
            feed(static_cast<uint32_t>(cp));
        }
    }
    return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

std::string ImageDownloader::FileName(std::string_view address) { return std::to_string(StringHash(address)); }

bool ImageDownloader::QueueImage::Writing() const { return FileExists(TempPath(Url)); }
bool ImageDownloader::QueueImage::InDisk() const { return FileExists(CachePath(Url)); }

// --- Lifecycle ---

void ImageDownloader::Awake() {
    if (!Singleton(this, Instance)) return;
    _primary = true;
    PrepareFolders();
}

void ImageDownloader::OnEnable() {
    if (!_primary) return;
    // Loads cut short by a disable left callers waiting: queue them again.
    for (auto& [url, image] : _pool)
        for (const auto& r : image->requests)
            if (r.callback) { Enqueue(image); break; }
    StartRoutine(QueueLoop());
    StartRoutine(CollectionLoop());
}

void ImageDownloader::OnDisable() {
    // The routines end with the disable; no load is running any more.
    for (auto& [url, image] : _pool) image->processing = false;
}

void ImageDownloader::OnDestroy() {
    if (!_primary) return;
    SingletonDestroy(this, Instance);
}

void ImageDownloader::PrepareFolders() {
    std::error_code ec;
    const fs::path temp = TempDir();
    fs::create_directories(temp, ec);
    for (const auto& entry : fs::directory_iterator(temp, ec)) {
        std::error_code ignored;
        if (!entry.is_directory(ignored)) fs::remove(entry.path(), ignored);
    }
    const fs::path cache = CacheDir();
    fs::create_directories(cache, ec);
    if (ec) Log::Warning("image cache folder {} cannot be made: {}", cache.string(), ec.message());
    // Only the current cache version survives.
    for (const auto& entry : fs::directory_iterator(cache.parent_path(), ec)) {
        std::error_code ignored;
        if (entry.is_directory(ignored) && entry.path().filename() != cache.filename())
            fs::remove_all(entry.path(), ignored);
    }
}

// --- Requests ---

void ImageDownloader::RequestTexture(Entity* owner, const std::string& address, Callback callback) {
    if (!Instance) {
        Log::Warning("image requested without an image cache: {}", EscapeIllegalUrlBytes(address));
        return;
    }
    Instance->Add(owner, address, std::move(callback));
}

void ImageDownloader::ClearAllRequests(Entity* owner) {
    if (!Instance || !owner) return;
    Instance->ClearRequests(KeyOf(Handle<Entity>(owner)));
}

void ImageDownloader::Add(Entity* owner, const std::string& address, Callback callback) {
    const Handle<Entity> handle(owner);
    if (!handle) return;  // a gone owner's callback is never called
    ImagePtr& slot = _pool[address];
    if (!slot) {
        slot = std::make_shared<QueueImage>();
        slot->Url = address;
    }
    const ImagePtr image = slot;
    if (image->texture) {
        if (callback) callback(image->texture);
        image->requests.push_back({handle, nullptr, image->nextSerial++});
    } else {
        image->requests.push_back({handle, std::move(callback), image->nextSerial++});
        Enqueue(image);
    }
    OwnerList& list = _owners[KeyOf(handle)];
    list.owner = handle;
    list.images.push_back(image);
}

void ImageDownloader::ClearRequests(uint64_t ownerKey) {
    auto it = _owners.find(ownerKey);
    if (it == _owners.end()) return;
    // Taken out first: nothing of this owner is left to track, and the list would only grow
    // for an owner that clears and asks again.
    const std::vector<ImagePtr> images = std::move(it->second.images);
    _owners.erase(it);
    for (const ImagePtr& image : images) {
        auto& rs = image->requests;
        std::erase_if(rs, [&](const Request& r) { return !r.Owner.Alive() || KeyOf(r.Owner) == ownerKey; });
        if (rs.empty() && image->queued == 0) Enqueue(image);
    }
}

void ImageDownloader::Enqueue(const ImagePtr& image) {
    ++image->queued;
    _queue.push_back(image);
}

void ImageDownloader::DropGoneRequests(QueueImage& image) {
    std::erase_if(image.requests, [](const Request& r) { return !r.Owner.Alive(); });
}

TexturePtr ImageDownloader::LoadedTexture(const std::string& address) const {
    auto it = _pool.find(address);
    return it == _pool.end() ? nullptr : it->second->texture;
}

bool ImageDownloader::IsProcessing(const std::string& address) const {
    auto it = _pool.find(address);
    return it != _pool.end() && it->second->processing;
}

// --- Loops ---

Routine ImageDownloader::QueueLoop() {
    for (;;) {
        size_t freed = 0;
        while (!_queue.empty()) {
            ImagePtr image = std::move(_queue.front());
            _queue.pop_front();
            --image->queued;
            DropGoneRequests(*image);
            if (image->HasRequests()) {
                if (!image->processing) StartRoutine(Load(image));
                break;  // at most one load started per frame
            }
            if (image->texture && image->texture.use_count() == 1) freed += image->texture->rgba.capacity();
            image->texture.reset();
            auto it = _pool.find(image->Url);
            if (it != _pool.end() && it->second == image) _pool.erase(it);
        }
        if (freed >= kReturnFreedBytes) ReturnFreedMemory();
        co_await NextFrame();
    }
}

Routine ImageDownloader::CollectionLoop() {
    for (;;) {
        std::vector<uint64_t> gone;
        for (const auto& [key, list] : _owners)
            if (!list.owner.Alive()) gone.push_back(key);
        for (uint64_t key : gone) ClearRequests(key);
        co_await Seconds(GCInterval);
    }
}

// --- Loading ---

Routine ImageDownloader::Fetch(ImagePtr image) {
    const fs::path temp = TempPath(image->Url);
    const fs::path cache = CachePath(image->Url);
    auto handler = std::make_shared<DownloadHandlerFileCustom>(temp.string());
    // Writing is visible from the start, before the first chunk lands.
    { std::ofstream mark(temp, std::ios::binary); }
    auto request = HttpRequest::Get(image->Url);
    request->SetTimeout(FetchTimeout);
    Routine transfer = RequestLib::Downloading(handler, request, {});
    co_await transfer;
    const bool ok = request->Result() == HttpResult::Success && !handler->WriteFailed();
    if (!ok) {
        Log::Warning("image fetch failed: {} ({})", EscapeIllegalUrlBytes(image->Url), request->Error());
        RemoveFile(temp);
        co_return;
    }
    RemoveFile(cache);
    std::error_code ec;
    fs::rename(temp, cache, ec);
    if (ec) {
        Log::Warning("image cache file {} cannot be written: {}", cache.string(), ec.message());
        RemoveFile(temp);
    }
}

Routine ImageDownloader::Load(ImagePtr image) {
    image->processing = true;
    fs::path source;
    bool cached = false;
    std::error_code ec;
    if (FileExists(image->Url)) {
        source = fs::absolute(image->Url, ec);
    } else if (FileExists(StaticPath(image->Url))) {
        source = StaticPath(image->Url);
    } else {
        cached = true;
        source = CachePath(image->Url);
        if (!image->InDisk() && !image->Writing()) {
            // A file path that is neither there nor cached has nowhere else to come from.
            if (image->Url.find("://") == std::string::npos) {
                Log::Warning("image file not found: {}", EscapeIllegalUrlBytes(image->Url));
            } else {
                Routine fetch = Fetch(image);
                co_await fetch;
            }
        }
        // Another load of this address may be writing the file: wait for it, but not for
        // ever, and not once nobody writes any more.
        const double deadline = Time::Now() + WriteWaitLimit;
        while (!image->InDisk() && image->Writing() && Time::Now() < deadline) co_await NextFrame();
        if (!image->InDisk()) source.clear();
    }
    if (!image->texture && !source.empty()) {
        TexturePtr loaded;
        Routine decode = RequestLib::DownloadingToTexture(FileUrl(source.string()),
                                                          [&loaded](TexturePtr t) { loaded = std::move(t); });
        co_await decode;
        if (loaded && !loaded->Empty()) {
            loaded->name = image->Url;
            image->texture = std::move(loaded);
        } else {
            Log::Warning("image cannot be decoded: {}", EscapeIllegalUrlBytes(image->Url));
            // A broken cache file would answer every later request the same way.
            if (cached) RemoveFile(source);
        }
    }
    Deliver(*image);
    image->processing = false;
}

void ImageDownloader::Deliver(QueueImage& image) {
    // A callback may ask or clear again; look for the next waiting one afresh each time.
    // Requests made meanwhile wait for the next load: an owner that asks again on every
    // "no image" answer must not keep this loop going.
    const uint64_t limit = image.nextSerial;
    for (;;) {
        Callback cb;
        for (auto& r : image.requests) {
            if (r.callback && r.Owner.Alive() && r.serial < limit) {
                cb = std::move(r.callback);
                r.callback = nullptr;
                break;
            }
        }
        if (!cb) break;
        cb(image.texture);
    }
}

}  // namespace lv
