#include "store/ContentThumbnail.h"

#include "store/ContentDownloader.h"
#include "store/ImageDownloader.h"

namespace lv::FbDatabase {

void GetThumbnail(const Content& content, Entity* owner, std::function<void(TexturePtr)> callback) {
    std::string uri = ContentDownloader::BestThumbnailUri(content);
    if (uri.empty()) {
        // No file to load (a hash that is not a plain name): no image, as for a missing one.
        if (callback && Handle<Entity>(owner)) callback(nullptr);
        return;
    }
    ImageDownloader::RequestTexture(owner, uri, std::move(callback));
}

}  // namespace lv::FbDatabase
