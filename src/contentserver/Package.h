#pragma once
// The package document of a content server: what it holds, as a list of
// {"Key": {"Id", "ContentType"}, "Value": {"Version", "Size"}} entries, and how it
// compares with the catalogue and the on-device store.
//
// The document comes from the network, so reading it is strict about its shape (not JSON,
// not an object, no "Contents", an item listed twice: no package) and drops, with a log
// line, entries the store could never hold: ids that are not a plain file name, kinds
// other than video, music and guide, negative or absurd sizes, and the version -1 (which
// the store reads as "not installed").
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contentserver/records/ContentId.h"
#include "contentserver/records/ContentLocalMeta.h"
#include "data/Content.h"
#include "data/Experiences.h"
#include "platform/json/Json.h"

namespace lv {

class Package {
public:
    using Content = FbDatabase::Content;
    // Larger than any media item a headset could hold.
    static constexpr std::int64_t MaxItemSize = std::int64_t{1} << 40;
    // Ids become folder names of the store.
    static constexpr size_t MaxIdLength = 200;

    std::optional<std::map<ContentId, ContentLocalMeta>> Contents;
    // Filled by Validate: catalogue item → the server's copy, in the order matched.
    std::vector<std::pair<const Content*, ContentLocalMeta>> ContentDict;

    template <class V> void Members(V& v) { v("Contents", Contents, CustomDictionaryConverter{}); }

    // The package of a document; none, with a short reason for the user in `why`, when the
    // text is not one.
    static std::optional<Package> Read(std::string_view text, std::string* why = nullptr);

    // Keeps only the entries that match a catalogue item (same Id and kind), taking the
    // catalogue's music tracks, then guides, then videos, and fills ContentDict with them.
    // The catalogue must outlive the package's use of ContentDict.
    void Validate(const FbDatabase::Experiences& experiences);

    std::vector<ContentLocalMeta> Videos() const { return Of(FbDatabase::ContentType::Video); }
    std::vector<ContentLocalMeta> Audios() const { return Of(FbDatabase::ContentType::Audio); }
    std::vector<ContentLocalMeta> Guides() const { return Of(FbDatabase::ContentType::Guide); }

    // Bytes the sync adds to the store (negative when it frees more than it brings).
    std::int64_t GetNetSize() const;
    // Items whose stored version differs from the package's (reverse: equals it).
    std::vector<const Content*> GetPatch(bool reverse) const;
    // The server's copy of an item of ContentDict.
    const ContentLocalMeta* MetaOf(const Content* item) const;

private:
    std::vector<ContentLocalMeta> Of(FbDatabase::ContentType kind) const;
};

}  // namespace lv
