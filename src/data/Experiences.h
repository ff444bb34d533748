#pragma once
// The whole catalogue: the root object of the catalogue file. Maps keep the file's order.
#include "data/Audio.h"
#include "data/Interactive.h"
#include "data/TagMeta.h"
#include "data/Video.h"
#include "platform/json/OrderedMap.h"

namespace lv::FbDatabase {

template <class T> using Dict = std::optional<OrderedMap<std::string, T>>;

struct Experiences {
    Dict<Video> VideoDict;
    Dict<Audio> AudioDict;
    Dict<Audio> GuideDict;
    Dict<Interactive> InteractiveDict;
    Dict<TagMeta> TagDict;  // by tag name

    bool operator==(const Experiences&) const = default;

    // The items of each map in map order (an absent map has none). The pointers stay valid
    // while the maps are not changed.
    std::vector<const Video*> Videos() const;
    std::vector<const Audio*> Audios() const;
    std::vector<const Audio*> Guides() const;
    std::vector<const Interactive*> Interactives() const;

    // Distinct tag names in order of first appearance; untagged items add nothing.
    std::vector<std::string> VideoTags() const;
    std::vector<std::string> AudioTags() const;
    std::vector<std::string> InteractiveTags() const;

    template <class V> void Members(V& v) {
        v("VideoDict", VideoDict);
        v("AudioDict", AudioDict);
        v("GuideDict", GuideDict);
        v("InteractiveDict", InteractiveDict);
        v("TagDict", TagDict);
    }
};

}  // namespace lv::FbDatabase

LV_JSON_EXTERN(lv::FbDatabase::Experiences);
