#pragma once
// Named secrets (the remembered sign-in answer with its tokens) kept encrypted under the
// data folder: libsodium secretbox with a fresh random nonce per write, under a key in
// <data>/.key that only the owner may read. A value that was tampered with, truncated or
// written under another key reads as none; the reason is logged, never the content.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lv {

class ProtectedStorage {
public:
    // `name` must be a plain file name (IsSafePathComponent). False, logged, on failure.
    static bool Store(std::string_view name, std::string_view text);
    static std::optional<std::string> Load(std::string_view name);
    // True when the value is gone afterwards (also when there was none).
    static bool Erase(std::string_view name);

    // Where the values and the key live; follow Paths::DataDir().
    static std::filesystem::path KeyFile();
    static std::filesystem::path ValueFile(std::string_view name);
};

}  // namespace lv
