/*
 * Flattens the catalogue's optional maps into lists, through one template that gathers item
 * pointers and another that gathers distinct tags. The public methods only choose the map. Nothing
 * is cached, so each call walks its map again.
 */
#include "data/Experiences.h"

#include <algorithm>

#include "platform/json/Json.h"

namespace lv::FbDatabase {

namespace {

// The pointers refer to items inside the dictionary, so the Experiences object must outlive the
// list.
template <class T> std::vector<const T*> ValuesOf(const Dict<T>& dict) {
    std::vector<const T*> values;
    if (!dict) return values;
    values.reserve(dict->size());
    for (const auto& [id, item] : *dict) values.push_back(&item);
    return values;
}

template <class T> std::vector<std::string> TagsOf(const Dict<T>& dict) {
    std::vector<std::string> tags;
    if (!dict) return tags;
    for (const auto& [id, item] : *dict) {
        if (!item.Tags) continue;
        // The linear search keeps first-appearance order: items tagged [calm, sea] and [sea,
        // night] give calm, sea, night. Its cost grows with the number of distinct tags.
        for (const std::string& tag : *item.Tags)
            if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
    }
    return tags;
}

}  // namespace

std::vector<const Video*> Experiences::Videos() const { return ValuesOf(VideoDict); }
std::vector<const Audio*> Experiences::Audios() const { return ValuesOf(AudioDict); }
std::vector<const Audio*> Experiences::Guides() const { return ValuesOf(GuideDict); }
std::vector<const Interactive*> Experiences::Interactives() const { return ValuesOf(InteractiveDict); }

std::vector<std::string> Experiences::VideoTags() const { return TagsOf(VideoDict); }
std::vector<std::string> Experiences::AudioTags() const { return TagsOf(AudioDict); }
std::vector<std::string> Experiences::InteractiveTags() const { return TagsOf(InteractiveDict); }

}  // namespace lv::FbDatabase
LV_JSON_INSTANTIATE(lv::FbDatabase::Experiences);
