/*
 * Decides whether a catalogue item passes a tag filter, and instantiates the JSON code for
 * Content.
 */
#include "data/Content.h"

#include <algorithm>

#include "platform/json/Json.h"

namespace lv::FbDatabase {

bool Content::MatchesTags(const Content& item, const TagList& tags) {
    if (!tags) return true;
    // An untagged item passes only an empty filter.
    if (!item.Tags) return tags->empty();
    return std::any_of(item.Tags->begin(), item.Tags->end(), [&](const std::string& t) {
        return std::find(tags->begin(), tags->end(), t) != tags->end();
    });
}

}  // namespace lv::FbDatabase
LV_JSON_INSTANTIATE(lv::FbDatabase::Content);
