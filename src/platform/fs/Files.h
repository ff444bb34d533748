#pragma once
// Small file helpers shared by the settings, the content store and the caches.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace lv {

// The whole file as bytes; none when it cannot be read (the reason in `error`).
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::error_code& error);

// Replaces `path` with `data` so that a reader sees either the old or the new content and a
// write that returned survives a crash: a temporary file beside it, flushed to disk, renamed
// over the target, then the folder flushed. Missing parent folders are created. Returns the
// error, empty on success.
[[nodiscard]] std::error_code WriteFileAtomic(const std::filesystem::path& path, std::string_view data,
                                              mode_t mode = 0644);

// Moves a finished temporary file into place durably (flushes it, renames it over `to`,
// flushes the folder). Both must be on the same file system.
[[nodiscard]] std::error_code MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to);

// True for a single, harmless file or folder name: not empty, not "." or "..", and without
// '/', '\\' or NUL. Names that come from outside (item ids, file names of a package) go
// through this before they become part of a path.
bool IsSafePathComponent(std::string_view name);

// Free bytes available to this user on the storage that holds `path` (or, when `path` does
// not exist yet, its nearest existing parent). None when it cannot be queried.
std::optional<std::uint64_t> FreeSpaceBytes(const std::filesystem::path& path);
// The same in whole mebibytes, rounded down.
std::optional<std::uint64_t> FreeSpaceMiB(const std::filesystem::path& path);

}  // namespace lv
