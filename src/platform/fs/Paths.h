#pragma once
// The app's three folders: persistent data, temporary cache and the read-only media folder
// ("streaming assets"). Defaults follow the XDG base directories; the desktop runtime's
// --data-dir, --cache-dir and --media-dir flags override them through Configure.
#include <filesystem>
#include <optional>

namespace lv {

class Paths {
public:
    struct Options {
        std::optional<std::filesystem::path> dataDir;
        std::optional<std::filesystem::path> cacheDir;
        std::optional<std::filesystem::path> mediaDir;
    };

    // Applies the folders that are given; the others keep their current value.
    static void Configure(const Options& options);
    static void SetDataDir(const std::filesystem::path& dir);
    static void SetCacheDir(const std::filesystem::path& dir);
    static void SetMediaDir(const std::filesystem::path& dir);
    // Forgets every override (tests).
    static void Reset();

    // Persistent data: $XDG_DATA_HOME/lumivale, else ~/.local/share/lumivale.
    // Created (owner-only) on first use.
    static std::filesystem::path DataDir();
    // Temporary cache: $XDG_CACHE_HOME/lumivale, else ~/.cache/lumivale. Created on first use.
    static std::filesystem::path CacheDir();
    // Files installed with the app: $LUMIVALE_MEDIA_DIR, else the one that goes with the
    // running program (InstalledMediaDir). Read-only, never created.
    static std::filesystem::path MediaDir();
    // The media folder of a program in `programDir`: "assets" beside it (a build tree links
    // the source tree's assets there), else "../share/lumivale" (an installed program, so
    // an installed tree can be moved); the latter when neither exists.
    static std::filesystem::path InstalledMediaDir(const std::filesystem::path& programDir);
    // The folder of the running program (empty when the system cannot tell).
    static std::filesystem::path ProgramDir();
    // MediaDir() / "StaticData": the packaged catalogue, media and thumbnails.
    static std::filesystem::path StaticDataDir();
};

}  // namespace lv
