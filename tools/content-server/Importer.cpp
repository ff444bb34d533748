/*
 * Reads a JSON catalogue, copies the media of the wanted items into a folder that ServerStore can
 * scan, and reports one line per item through the callback. Import first collects entries from the
 * three maps, then walks them in order and decides whether to skip, leave or copy each. An item's
 * version file is its completion mark: it is removed before the item's files change and written
 * after them. The catalogue is written last, so a failed copy leaves the previous database.json in
 * place.
 */
#include "content-server/Importer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <system_error>
#include <vector>

#include "content-server/ServerStore.h"
#include "platform/fs/Files.h"

namespace fs = std::filesystem;

namespace lv::cs {

namespace {

struct Entry {
    std::string kind, id, title, hash;
    int64_t version = 0;
};

// Without a brand everything passes. Otherwise a missing or null list lets the item through, while
// an empty array or a value of another type keeps it out. Names must match exactly, case included.
bool AllowedFor(const nlohmann::json& item, const std::optional<std::string>& brand) {
    if (!brand) return true;
    const auto it = item.find("Brands");
    if (it == item.end() || it->is_null()) return true;  // no list: every brand
    if (!it->is_array()) return false;
    for (const auto& b : *it)
        if (b.is_string() && b.get<std::string>() == *brand) return true;
    return false;
}

// A copy that appears whole or not at all.
std::error_code CopyInto(const fs::path& from, const fs::path& to) {
    const fs::path part = to.parent_path() / (to.filename().string() + ".part");
    std::error_code ec;
    fs::remove(part, ec);
    fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        // A second error code keeps the copy's own failure in ec for the caller.
        std::error_code ignored;
        fs::remove(part, ignored);
        return ec;
    }
    return MoveIntoPlace(part, to);
}

// Compares lengths, not bytes: media changed without a new length is noticed through the
// catalogue's version.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code e1, e2;
    return fs::is_regular_file(b, e2) && fs::file_size(a, e1) == fs::file_size(b, e2) && !e1 && !e2;
}

}  // namespace

ImportResult Import(const ImportOptions& o, const std::function<void(const std::string&)>& progress) {
    ImportResult result;
    const auto text = ReadTextFile(o.catalogue);
    if (!text) {
        result.error = fmt::format("cannot read the catalogue {}", o.catalogue.string());
        return result;
    }
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        result.error = fmt::format("{} is not a catalogue (a JSON object)", o.catalogue.string());
        return result;
    }
    const fs::path media = o.media.empty() ? o.catalogue.parent_path() : o.media;

    std::vector<Entry> entries;
    // The second words become folder names under content and must equal those of
    // ServerStore::KindWord, or Scan would not find the items.
    const std::pair<const char*, const char*> maps[] = {{"VideoDict", "video"}, {"AudioDict", "audio"}, {"GuideDict", "guide"}};
    for (const auto& [name, kind] : maps) {
        const auto it = doc.find(name);
        if (it == doc.end() || !it->is_object()) continue;
        for (const auto& [id, item] : it->items()) {
            if (!item.is_object() || !AllowedFor(item, o.brand)) continue;
            // The title falls back to the id, and a version that is absent or not an integer, such
            // as the string "3", stays 0.
            Entry e{kind, id, id, "", 0};
            if (item.contains("Title") && item["Title"].is_string()) e.title = item["Title"].get<std::string>();
            if (item.contains("Hash") && item["Hash"].is_string()) e.hash = item["Hash"].get<std::string>();
            if (item.contains("Version") && item["Version"].is_number_integer()) e.version = item["Version"].get<int64_t>();
            entries.push_back(std::move(e));
        }
    }

    std::error_code ec;
    fs::create_directories(o.root / "content", ec);
    if (ec) {
        result.error = fmt::format("cannot create {}: {}", (o.root / "content").string(), ec.message());
        return result;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const std::string head = fmt::format("[{}/{}] {} {:?}", i + 1, entries.size(), e.kind, e.id);
        if (!IsSafePathComponent(e.id) || !IsSafePathComponent(e.hash)) {
            progress(head + ": skipped, its id or file name is not a plain name");
            ++result.skipped;
            continue;
        }
        const fs::path data = media / "Audio" / (e.hash + ".mp3"), thumb = media / "Thumb" / (e.hash + ".jpg");
        if (!fs::is_regular_file(data, ec) || !fs::is_regular_file(thumb, ec)) {
            progress(head + fmt::format(": skipped, {} or its thumbnail is missing", data.string()));
            ++result.skipped;
            continue;
        }
        const fs::path dir = o.root / "content" / e.kind / e.id;
        const auto stored = ReadTextFile(dir / "version");
        // A version file that is missing or does not parse compares unequal to any number, so the
        // item is copied again.
        if (stored && ServerStore::ParseVersion(*stored) == e.version && SameFile(data, dir / "data.txt") &&
            SameFile(thumb, dir / "thumb.txt")) {
            progress(head + ": already there");
            ++result.unchanged;
            continue;
        }
        fs::create_directories(dir, ec);
        // Without a version the item does not count while its files are replaced.
        fs::remove(dir / "version", ec);
        std::error_code copyError = ec ? ec : CopyInto(data, dir / "data.txt");
        if (!copyError) copyError = CopyInto(thumb, dir / "thumb.txt");
        if (!copyError) copyError = WriteFileAtomic(dir / "version", std::to_string(e.version));
        // One failed copy ends the run. Items finished before it keep their version files, so a
        // repeated run counts them as unchanged and carries on from here.
        if (copyError) {
            result.error = fmt::format("{}: cannot copy into {}: {}", head, dir.string(), copyError.message());
            return result;
        }
        const auto size = fs::file_size(data, ec) + fs::file_size(thumb, ec);
        result.bytes += size;
        ++result.copied;
        progress(head + fmt::format(" {:?} copied", e.title));
    }
    // The text goes out as it was read, including items that the brand filter or a skip left out
    // of content.
    if (const auto e = WriteFileAtomic(o.root / "database.json", *text)) {
        result.error = fmt::format("cannot write {}: {}", (o.root / "database.json").string(), e.message());
        return result;
    }
    return result;
}

}  // namespace lv::cs
