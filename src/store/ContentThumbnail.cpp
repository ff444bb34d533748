#include "store/ContentThumbnail.h"

#include "store/ContentDownloader.h"
#include "store/ImageDownloader.h"

namespace lv::FbDatabase {

void GetThumbnail(const Content& content, Entity* owner, std::function<void(TexturePtr)> callback) {
    ImageDownloader::RequestTexture(owner, ContentDownloader::BestThumbnailUri(content), std::move(callback));
}

}  // namespace lv::FbDatabase
