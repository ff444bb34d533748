#pragma once
// The realtime database's JSON trees, one per project, each kept in its own file.
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lv::devcloud {

// The database refuses deeper trees, so a hostile body cannot exhaust the stack.
inline constexpr std::size_t kMaxTreeDepth = 32;
inline constexpr std::size_t kMaxKeyBytes = 768;

// A key names one node: non-empty UTF-8, none of . $ # [ ] / and no control characters.
// The same rule keeps "." and ".." from ever addressing anything but a child.
bool IsValidKey(std::string_view key);

// Project ids become file names, so they are held to letters, digits, '-' and '_'.
bool IsValidProjectId(std::string_view id);

// Bad data in a write or in a stored tree.
struct InvalidData : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A write that would make a node larger than its limit allows.
struct TooLarge : InvalidData {
    using InvalidData::InvalidData;
};

// The node of the first `depth` keys of a write may hold at most `maxBytes` of JSON text
// (depth 0: no limit).
struct SizeLimit {
    std::size_t depth = 0;
    std::size_t maxBytes = 0;
};

// Parses a request body; throws InvalidData for bad JSON or too deep a tree.
nlohmann::json ParseValue(std::string_view text);

// Stored form: objects only (arrays become objects keyed "0", "1", …), no null members,
// no empty objects. Throws InvalidData for a bad key or too deep a tree.
nlohmann::json Normalize(const nlohmann::json& value, std::size_t depth = 0);

// Answer form: an object whose keys are mostly the indexes 0..n-1 reads back as an array.
nlohmann::json Render(const nlohmann::json& stored);

class TreeStore {
public:
    // Loads every stored project; throws std::runtime_error naming a file it cannot read,
    // which is then left untouched.
    explicit TreeStore(std::filesystem::path dir);

    // The node's value in answer form; null when it does not exist.
    nlohmann::json Get(const std::string& project, const std::vector<std::string>& keys) const;

    // Replaces the node's value (null or an empty value deletes it) and stores the tree.
    // Returns the reason on failure, in which case nothing has changed, neither in memory
    // nor on disk. Throws InvalidData for a bad value, TooLarge when `limit` is exceeded.
    std::optional<std::string> Set(const std::string& project, const std::vector<std::string>& keys,
                                   const nlohmann::json& value, SizeLimit limit = {});

    std::filesystem::path FileOf(const std::string& project) const;

private:
    std::filesystem::path _dir;
    mutable std::mutex _mutex;
    std::map<std::string, nlohmann::json> _trees;
};

}  // namespace lv::devcloud
