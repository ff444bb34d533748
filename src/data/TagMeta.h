#pragma once
// Description of one tag: its tile and its switch icon.
#include <optional>
#include <string>

#include "platform/json/Record.h"

namespace lv::FbDatabase {

struct TagMeta {
    std::optional<std::string> ThumbnailUrl;  // tile image
    std::optional<std::string> IconUrl;       // icon of the tag switch
    float Order = 0;                          // tile order
    bool IsAll = false;                       // the tile stands for all tags together

    bool operator==(const TagMeta&) const = default;

    template <class V> void Members(V& v) {
        v("ThumbnailUrl", ThumbnailUrl);
        v("IconUrl", IconUrl);
        v("Order", Order);
        v("IsAll", IsAll);
    }
};

}  // namespace lv::FbDatabase

LV_JSON_EXTERN(lv::FbDatabase::TagMeta);
