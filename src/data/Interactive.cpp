/*
 * Chooses a preview address for an interactive experience and instantiates its JSON support.
 */
#include "data/Interactive.h"

#include "platform/json/Json.h"

namespace lv::FbDatabase {

std::optional<std::string> Interactive::AutoPreviewUrl() const {
    if (PreviewUrl) return PreviewUrl;
    // When the first video has no Url, later ones are not tried.
    if (Videos && !Videos->empty() && Videos->front().Url) return Videos->front().Url;
    if (CommonVideos && !CommonVideos->empty()) return CommonVideos->front();
    return std::nullopt;
}

}  // namespace lv::FbDatabase
LV_JSON_INSTANTIATE(lv::FbDatabase::Interactive);
