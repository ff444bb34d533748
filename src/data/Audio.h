#pragma once
// A music track or, with ContentType Guide, a guided-meditation voice track.
#include "data/Content.h"

namespace lv::FbDatabase {

struct Audio : Content {
    std::optional<std::string> Description;

    bool operator==(const Audio&) const = default;

    template <class V> void Members(V& v) {
        Content::Members(v);
        v("Description", Description);
    }
};

}  // namespace lv::FbDatabase

LV_JSON_EXTERN(lv::FbDatabase::Audio);
