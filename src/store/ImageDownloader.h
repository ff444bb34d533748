#pragma once
// The image cache: one decoded texture per address, shared by every owner that asked for it,
// and a disk cache of fetched images so that a picture crosses the network once.
//
//   ImageDownloader::RequestTexture(this, url, [](TexturePtr t) { ... });  // t null: no image
//   ImageDownloader::ClearAllRequests(this);                             // when leaving
//
// Owners are engine entities held by liveness-checked handles: the callback of an owner
// that has been destroyed is never called. Textures belong to the cache; it drops its
// reference once no request is left for an address.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/image/Texture.h"

namespace lv {

class ImageDownloader : public Component {
public:
    using Callback = std::function<void(TexturePtr)>;

    static constexpr int CacheVersion = 0;
    static constexpr double GCInterval = 2.0;
    // Wall-clock limit of one fetch, and app-time limit of waiting for another load's fetch:
    // a server that never answers must not hold a load for ever.
    static constexpr double FetchTimeout = 30.0;
    static constexpr double WriteWaitLimit = 60.0;

    static inline Handle<ImageDownloader> Instance;

    // Folders, from the platform folders at the time of the call.
    static std::filesystem::path TempDir();
    static std::filesystem::path CacheDir();
    static std::filesystem::path StaticDir();
    static void PrintCacheDir();

    // The 32-bit string hash over the UTF-16 code units of `address` (UTF-8 in; invalid
    // bytes count as U+FFFD). Names the cached and packaged image files, so it must not change.
    static int32_t StringHash(std::string_view address);
    // Its decimal text: the file name of the address in each folder.
    static std::string FileName(std::string_view address);
    static std::filesystem::path TempPath(std::string_view address) { return TempDir() / FileName(address); }
    static std::filesystem::path CachePath(std::string_view address) { return CacheDir() / FileName(address); }
    static std::filesystem::path StaticPath(std::string_view address) { return StaticDir() / FileName(address); }

    // The callback gets the texture: inside this call when it is loaded, else later (null
    // when the image could not be fetched or decoded; a later request tries again). Without
    // a cache object or owner nothing is called.
    static void RequestTexture(Entity* owner, const std::string& address, Callback callback);
    // Drops every request of `owner`; images left without requests are released by the
    // queue loop.
    static void ClearAllRequests(Entity* owner);

    // What the cache holds (diagnostics and tests).
    bool Contains(const std::string& address) const { return _pool.count(address) != 0; }
    TexturePtr LoadedTexture(const std::string& address) const;
    bool IsProcessing(const std::string& address) const;
    size_t ImageCount() const { return _pool.size(); }
    size_t OwnerCount() const { return _owners.size(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Request {
        Handle<Entity> Owner;
        Callback callback;
        uint64_t serial = 0;
    };
    struct QueueImage {
        std::string Url;
        std::vector<Request> requests;
        bool processing = false;
        int queued = 0;  // entries on the work queue
        uint64_t nextSerial = 0;
        TexturePtr texture;
        bool HasRequests() const { return !requests.empty(); }
        bool Writing() const;
        bool InDisk() const;
    };
    using ImagePtr = std::shared_ptr<QueueImage>;
    struct OwnerList {
        Handle<Entity> owner;
        std::vector<ImagePtr> images;
    };

    void Add(Entity* owner, const std::string& address, Callback callback);
    void ClearRequests(uint64_t ownerKey);
    void Enqueue(const ImagePtr& image);
    static uint64_t KeyOf(const Handle<Entity>& h) {
        return (static_cast<uint64_t>(h.Id().slot) << 32) | h.Id().generation;
    }
    static void DropGoneRequests(QueueImage& image);
    void PrepareFolders();
    void Deliver(QueueImage& image);

    Routine QueueLoop();
    Routine CollectionLoop();
    Routine Load(ImagePtr image);
    Routine Fetch(ImagePtr image);

    std::unordered_map<std::string, ImagePtr> _pool;
    std::unordered_map<uint64_t, OwnerList> _owners;
    std::deque<ImagePtr> _queue;
    bool _primary = false;
};

}  // namespace lv
