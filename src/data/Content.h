#pragma once
// Base of every catalogue item. Member names are the JSON keys of the catalogue file.
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "data/ContentType.h"

namespace lv::FbDatabase {

using TagList = std::optional<std::vector<std::string>>;

struct Content {
    std::optional<std::string> Title;
    float Order = 0;                    // lists show items by ascending Order (stable)
    std::optional<std::string> Brand;   // carried, not read
    TagList Brands;                     // BrandIds allowed to show the item; none: every brand
    std::optional<std::string> ThumbnailUrl;
    std::optional<std::string> Url;
    int Size = 0;                       // whole megabytes
    std::int64_t Version = 0;           // greater is newer
    std::optional<std::string> Hash;    // stem of the packaged media and thumbnail files
    TagList Tags;                       // none: untagged
    std::optional<std::string> PreviewUrl;
    float PreviewStart = 0;
    float PreviewEnd = 0;
    std::optional<std::string> Id;      // key in its catalogue map, set when the catalogue loads
    FbDatabase::ContentType ContentType = FbDatabase::ContentType::Video;

    Content() = default;
    Content(const Content&) = default;
    Content(Content&&) = default;
    Content& operator=(const Content&) = default;
    Content& operator=(Content&&) = default;
    virtual ~Content() = default;

    // The address a preview plays from; not stored.
    virtual std::optional<std::string> AutoPreviewUrl() const { return PreviewUrl; }
    // Whether the item has a media address (a non-empty Url): a guide without one is no guide,
    // for the summary and the player alike.
    bool HasMediaAddress() const { return Url && !Url->empty(); }

    bool operator==(const Content&) const = default;

    // Whether an item passes a tag filter (see FilterByTags).
    static bool MatchesTags(const Content& item, const TagList& tags);

    // Items in order whose Tags share a name with tags, or, when tags is empty, the untagged
    // items. With no tags at all (none) every item passes. Works on lists of items or of
    // pointers to items of any kind.
    template <class Item>
    static std::vector<Item> FilterByTags(const std::vector<Item>& contents, const TagList& tags) {
        if (!tags) return contents;
        std::vector<Item> kept;
        for (const Item& item : contents) {
            if constexpr (std::is_pointer_v<Item>) {
                if (item && MatchesTags(*item, tags)) kept.push_back(item);
            } else if (MatchesTags(item, tags)) {
                kept.push_back(item);
            }
        }
        return kept;
    }

    template <class V> void Members(V& v) {
        v("Title", Title);
        v("Order", Order);
        v("Brand", Brand);
        v("Brands", Brands);
        v("ThumbnailUrl", ThumbnailUrl);
        v("Url", Url);
        v("Size", Size);
        v("Version", Version);
        v("Hash", Hash);
        v("Tags", Tags);
        v("PreviewUrl", PreviewUrl);
        v("PreviewStart", PreviewStart);
        v("PreviewEnd", PreviewEnd);
        v("Id", Id);
        v("ContentType", ContentType);
    }
};

}  // namespace lv::FbDatabase

LV_JSON_EXTERN(lv::FbDatabase::Content);
