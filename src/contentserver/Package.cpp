/*
 * Turns a server's answer into a package, narrows it to what the catalogue knows and compares that
 * with the store. Read comes first, then Validate; the queries below go through ContentDict, which
 * stays empty until Validate has run. Stored versions and sizes are asked of ContentDownloader on
 * each call, so the results of GetNetSize and GetPatch shift as a sync changes the store.
 */
#include "contentserver/Package.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/fs/Files.h"
#include "store/ContentDownloader.h"

namespace lv {

namespace {

using FbDatabase::ContentType;

bool Stored(ContentType kind) {
    return kind == ContentType::Video || kind == ContentType::Audio || kind == ContentType::Guide;
}

// Why the store could never hold this entry; empty when it could.
std::string Unusable(const ContentId& key, const ContentLocalMeta& meta) {
    // The null test must stay first, since the other two dereference the id.
    if (!key.Id || !IsSafePathComponent(*key.Id) || key.Id->size() > Package::MaxIdLength)
        return "its id is not a plain name";
    if (!Stored(key.ContentType)) return fmt::format("kind {} is not stored on the device", static_cast<int>(key.ContentType));
    if (meta.Size < 0 || meta.Size > Package::MaxItemSize) return fmt::format("its size {} is not plausible", meta.Size);
    // The store reads -1 as "not installed": such a copy would be fetched on every sync.
    if (meta.Version == -1) return "its version -1 cannot be stored";
    return {};
}

}  // namespace

std::optional<Package> Package::Read(std::string_view text, std::string* why) {
    auto fail = [&](const char* reason) -> std::optional<Package> {
        Log::Warning("content server: {}", reason);
        if (why) *why = reason;
        return std::nullopt;
    };
    if (!nlohmann::json::accept(text)) return fail("The server's answer is not JSON.");
    auto read = json::Read<Package>(text);
    if (!read || !read->Contents) return fail("The server's answer is not a valid package.");
    // Erasing yields the next entry, so the iterator is advanced only when the entry stays.
    for (auto it = read->Contents->begin(); it != read->Contents->end();) {
        if (const std::string problem = Unusable(it->first, it->second); !problem.empty()) {
            // The id comes from the network: quoted, escaped and cut short in the log.
            Log::Warning("content server: package entry {:?} dropped: {}",
                         std::string_view(it->first.Id.value_or("")).substr(0, MaxIdLength), problem);
            it = read->Contents->erase(it);
        } else {
            ++it;
        }
    }
    return read;
}

void Package::Validate(const FbDatabase::Experiences& experiences) {
    ContentDict.clear();
    std::map<ContentId, ContentLocalMeta> kept;
    if (!Contents) Contents.emplace();
    auto match = [&](const Content* item) {
        if (!item || !item->Id) return;
        // The kind comes from the item itself, not from the list it was found in.
        const ContentId key{item->Id, item->ContentType};
        const auto it = Contents->find(key);
        if (it == Contents->end()) return;
        kept.insert(*it);
        ContentDict.emplace_back(item, it->second);
    };
    for (const auto* item : experiences.Audios()) match(item);
    for (const auto* item : experiences.Guides()) match(item);
    for (const auto* item : experiences.Videos()) match(item);
    // Replaced only after the last match, because the lookups above still search the full
    // Contents.
    Contents = std::move(kept);
}

std::vector<ContentLocalMeta> Package::Of(ContentType kind) const {
    std::vector<ContentLocalMeta> out;
    for (const auto& [item, meta] : ContentDict)
        if (item->ContentType == kind) out.push_back(meta);
    return out;
}

// Compares addresses, so an equal item from another catalogue object is not found. The result
// points into ContentDict and dies with the next Validate.
const ContentLocalMeta* Package::MetaOf(const Content* item) const {
    for (const auto& [key, meta] : ContentDict)
        if (key == item) return &meta;
    return nullptr;
}

// Size of the store after the sync minus its size now. With A (100 bytes, current) and B (50, not
// in the package) stored, and a package of A and C (30), this is 130 - 150 = -20.
std::int64_t Package::GetNetSize() const {
    std::int64_t total = 0;
    for (const auto& [item, meta] : ContentDict)
        total += meta.Version == ContentDownloader::GetLocalVersion(*item) ? ContentDownloader::GetLocalSize(*item)
                                                                          : meta.Size;
    return total - ContentDownloader::GetTotalLocalSize();
}

// Versions are not ordered: stored 3 against 2 in the package counts as different, so an older
// copy is fetched too.
std::vector<const FbDatabase::Content*> Package::GetPatch(bool reverse) const {
    std::vector<const Content*> patch;
    for (const auto& [item, meta] : ContentDict)
        if ((meta.Version == ContentDownloader::GetLocalVersion(*item)) == reverse) patch.push_back(item);
    return patch;
}

}  // namespace lv
