#pragma once
// Which catalogue item a package entry is about: its Id and its kind. Entries are keyed by
// the pair, so a video and a guide may share an Id.
#include <compare>
#include <optional>
#include <string>

#include "data/ContentType.h"

namespace lv {

struct ContentId {
    std::optional<std::string> Id;
    FbDatabase::ContentType ContentType = FbDatabase::ContentType::Video;

    auto operator<=>(const ContentId&) const = default;
    bool operator==(const ContentId&) const = default;

    template <class V> void Members(V& v) {
        v("Id", Id);
        v("ContentType", ContentType);
    }
};

}  // namespace lv
