#pragma once
// Whole-file writes that never leave a half-written file behind.
#include <filesystem>
#include <optional>
#include <string>

namespace lv::devcloud {

// Writes `content` to a temporary file beside `path`, syncs it, renames it over `path`
// and syncs the folder. On failure the old file is untouched, the temporary file is
// removed and the reason is returned.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& path,
                                               const std::string& content,
                                               unsigned mode = 0600);

// Removes the temporary files that WriteFileAtomically leaves in `dir` when the process
// is killed mid-write (".<name>.XXXXXX"). Only for a folder no other process writes to.
void RemoveLeftoverTemporaries(const std::filesystem::path& dir);

// The whole file, or nothing when it does not exist. Throws on a read error.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Creates the folder (and parents) with owner-only access when it is new.
void EnsurePrivateDirectory(const std::filesystem::path& dir);

}  // namespace lv::devcloud
