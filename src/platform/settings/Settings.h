#pragma once
// The app's stored settings: a persistent key-value store of strings, integers and floats
// in the manner of a game engine's player preferences. One SQLite file, <data>/settings.db,
// opened on first use. Every Set is committed to disk before it returns.
//
// A value remembers its type: reading it as another type gives the default, as player
// preferences do. A file that is not a readable database (damaged) is moved aside to
// settings.db.damaged-<time> (said once, in the log) and a new one is started. When the file
// cannot be opened otherwise (read-only, locked), the error is logged and the app goes on
// with an empty store kept in memory; the file is left as it is.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lv {

class Settings {
public:
    static bool HasKey(std::string_view key);

    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static std::int64_t GetInt(std::string_view key, std::int64_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);

    // Each returns false (and logs why) when the value could not be stored.
    static bool SetString(std::string_view key, std::string_view value);
    static bool SetInt(std::string_view key, std::int64_t value);
    static bool SetFloat(std::string_view key, float value);

    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    // Writes are durable as they happen; this folds the write-ahead log into the main file.
    static bool Save();

    // Opens the store at `path` (closing the current one). False when it fell back to memory.
    static bool Open(const std::filesystem::path& path);
    // Closes the store; the next use opens <data>/settings.db again.
    static void Close();
    // True while the values go to a file (not the in-memory fall-back).
    static bool IsPersistent();
    // The file in use; empty before first use or in memory.
    static std::filesystem::path FilePath();
};

}  // namespace lv
