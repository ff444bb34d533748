/*
 * Keeps one JSON tree per project in memory and writes the whole tree to its file on a change.
 * Values enter through ParseValue and Normalize, which give the stored form of objects without
 * nulls or empties, and leave through Render, which turns index-keyed objects back into arrays.
 * The constructor fills _trees from the folder; after that Get and Set share it under _mutex. Set
 * changes the tree in place and puts a backup back when the size limit or the file write fails, so
 * memory and file stay in step.
 */
#include "devcloud/TreeStore.h"

#include "devcloud/AtomicFile.h"

#include <charconv>

namespace lv::devcloud {
namespace {

using nlohmann::json;

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point per length, indexed by len, so overlong forms fail: C0 AF decodes to
        // 0x2F, which is below 0x80. Surrogates are refused as well.
        const std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// "0", "1", … without leading zeros; the answer form turns such objects into arrays.
std::optional<std::size_t> ArrayIndex(const std::string& key) {
    if (key.empty() || key.size() > 9 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
    std::size_t value = 0;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (ec != std::errc() || end != key.data() + key.size()) return std::nullopt;
    return value;
}

}  // namespace

bool IsValidKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyBytes) return false;
    for (const char ch : key) {
        // Without the cast a signed char would make bytes from 0x80 up negative, and non-ASCII
        // keys would fail as control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return false;
        switch (ch) {
            case '.': case '$': case '#': case '[': case ']': case '/': return false;
            default: break;
        }
    }
    return IsValidUtf8(key);
}

bool IsValidProjectId(std::string_view id) {
    if (id.empty() || id.size() > 100) return false;
    for (const char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

json ParseValue(std::string_view text) {
    // Runs as a container opens, so a deep body is cut off during parsing. InvalidData is not a
    // json::exception and passes the catch below with its own message.
    const json::parser_callback_t limitDepth = [](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            static_cast<std::size_t>(depth) > kMaxTreeDepth)
            throw InvalidData("Data too deep.");
        return true;
    };
    try {
        return json::parse(text.begin(), text.end(), limitDepth);
    } catch (const json::exception&) {
        throw InvalidData("Invalid data; couldn't parse JSON object, array, or value.");
    }
}

// Works from the leaves up: a child that comes back null is dropped, and an object left with no
// members becomes null itself. So {"a":{"b":null}} ends as null and [1,null,3] as {"0":1,"2":3}.
json Normalize(const json& value, std::size_t depth) {
    if (depth > kMaxTreeDepth) throw InvalidData("Data too deep.");
    if (!value.is_object() && !value.is_array()) return value;
    json out = json::object();
    auto add = [&](const std::string& key, const json& child) {
        if (!IsValidKey(key)) throw InvalidData("Invalid key: keys must be non-empty and cannot contain \".\", \"#\", \"$\", \"/\", \"[\", or \"]\"");
        json n = Normalize(child, depth + 1);
        if (!n.is_null()) out[key] = std::move(n);
    };
    if (value.is_object()) {
        for (const auto& [key, child] : value.items()) add(key, child);
    } else {
        for (std::size_t i = 0; i < value.size(); ++i) add(std::to_string(i), value[i]);
    }
    return out.empty() ? json(nullptr) : out;
}

json Render(const json& stored) {
    if (!stored.is_object()) return stored;
    // {"0":1,"2":3} has maxIndex 2 and 2 members: 3 < 4, so it reads back as [1,null,3]. With keys
    // "0" and "3" the test 4 < 4 fails and it stays an object.
    std::size_t maxIndex = 0;
    bool allIndexes = !stored.empty();
    for (const auto& [key, child] : stored.items()) {
        const auto index = ArrayIndex(key);
        if (!index) { allIndexes = false; break; }
        maxIndex = std::max(maxIndex, *index);
    }
    // More than half of the slots 0..max filled: an array, with null in the gaps.
    if (allIndexes && maxIndex + 1 < 2 * stored.size()) {
        json out = json::array();
        for (std::size_t i = 0; i <= maxIndex; ++i) {
            // Looked up by number because the keys are sorted as text, where "10" comes before
            // "2".
            const auto it = stored.find(std::to_string(i));
            out.push_back(it == stored.end() ? json(nullptr) : Render(*it));
        }
        return out;
    }
    json out = json::object();
    for (const auto& [key, child] : stored.items()) out[key] = Render(child);
    return out;
}

TreeStore::TreeStore(std::filesystem::path dir) : _dir(std::move(dir)) {
    EnsurePrivateDirectory(_dir);
    RemoveLeftoverTemporaries(_dir);
    for (const auto& entry : std::filesystem::directory_iterator(_dir)) {
        const auto& path = entry.path();
        if (!entry.is_regular_file() || path.extension() != ".json") continue;
        const std::string project = path.stem().string();
        if (!IsValidProjectId(project)) continue;
        const auto text = ReadWholeFile(path);
        try {
            // Files go through the same checks as writes, so an edited file also ends up in stored
            // form. A "null" file, as a deleted tree leaves it, adds no entry.
            json tree = Normalize(ParseValue(text.value_or("null")));
            if (!tree.is_null()) _trees[project] = std::move(tree);
        } catch (const InvalidData& e) {
            throw std::runtime_error("unreadable database file " + path.string() + ": " + e.what());
        }
    }
}

std::filesystem::path TreeStore::FileOf(const std::string& project) const {
    return _dir / (project + ".json");
}

json TreeStore::Get(const std::string& project, const std::vector<std::string>& keys) const {
    std::lock_guard lock(_mutex);
    const auto tree = _trees.find(project);
    if (tree == _trees.end()) return nullptr;
    const json* node = &tree->second;
    for (const auto& key : keys) {
        if (!node->is_object()) return nullptr;
        const auto it = node->find(key);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    // Render builds a new value, so nothing in the answer points into the tree once the lock is
    // released.
    return Render(*node);
}

std::optional<std::string> TreeStore::Set(const std::string& project,
                                          const std::vector<std::string>& keys, const json& value,
                                          SizeLimit limit) {
    if (!IsValidProjectId(project)) throw InvalidData("Invalid project id.");
    for (const auto& key : keys)
        if (!IsValidKey(key)) throw InvalidData("Invalid path.");
    // The depth starts at the path's length: under 30 keys a value may nest two more levels. Bad
    // input throws here, before the lock and before _trees is touched.
    json normalized = Normalize(value, keys.size());

    std::lock_guard lock(_mutex);
    // For a new project this adds a null entry, which the exits below erase again if the root is
    // still null.
    json& root = _trees[project];
    json backup = root;

    if (normalized.is_null()) {
        // Delete, then drop the parents the delete left empty.
        std::vector<json*> chain{&root};
        // chain[i] is the node after i keys. A missing key ends the walk early, and the delete
        // then changes nothing.
        for (const auto& key : keys) {
            json* node = chain.back();
            if (!node->is_object() || !node->contains(key)) break;
            chain.push_back(&(*node)[key]);
        }
        if (chain.size() == keys.size() + 1) {
            *chain.back() = nullptr;
            // Goes upward: deleting a/b where b is a's only child removes b, finds a empty and
            // removes it too. The first parent that still has members ends the loop.
            for (std::size_t i = keys.size(); i > 0; --i) {
                json* node = chain[i];
                if (!node->is_null() && !(node->is_object() && node->empty())) break;
                chain[i - 1]->erase(keys[i - 1]);
            }
            if (root.is_object() && root.empty()) root = nullptr;
        }
    } else {
        json* node = &root;
        for (const auto& key : keys) {
            // Writing below a leaf replaces the leaf, as the database does.
            if (!node->is_object()) *node = json::object();
            node = &(*node)[key];
        }
        *node = std::move(normalized);
    }

    if (root == backup) {
        if (root.is_null()) _trees.erase(project);
        return std::nullopt;
    }
    // Measured after the change, so siblings count too: with depth 2, a write to x/y/z checks the
    // whole text of x/y. Paths shorter than the depth are not measured.
    if (limit.depth > 0 && limit.depth <= keys.size()) {
        const json* node = &root;
        for (std::size_t i = 0; i < limit.depth && node; ++i) {
            const auto it = node->is_object() ? node->find(keys[i]) : node->end();
            node = node->is_object() && it != node->end() ? &*it : nullptr;
        }
        if (node && node->dump().size() > limit.maxBytes) {
            root = std::move(backup);
            if (root.is_null()) _trees.erase(project);
            throw TooLarge("Data too large: this node may hold at most " + std::to_string(limit.maxBytes) + " bytes.");
        }
    }
    const std::string text = root.dump();
    // Written while the lock is held, so files are replaced in the same order as the tree changes.
    // An emptied tree is stored as null.
    if (auto error = WriteFileAtomically(FileOf(project), text)) {
        root = std::move(backup);
        if (root.is_null()) _trees.erase(project);
        return error;
    }
    if (root.is_null()) _trees.erase(project);
    return std::nullopt;
}

}  // namespace lv::devcloud
