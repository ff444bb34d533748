/*
 * Resolves the folders the app reads and writes. Setters store absolute overrides in one shared
 * state and getters read them under the same mutex; without an override, a getter consults the
 * environment again on each call and then falls back to a default. Data and cache paths pass
 * through Ensure, which creates the folder, while media paths are returned without touching the
 * disk beyond a lookup.
 */
#include "platform/fs/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/engine/Log.h"

namespace lv {
namespace fs = std::filesystem;

namespace {

struct State {
    std::mutex mutex;
    std::optional<fs::path> data, cache, media;
    // Depends only on where the program lies, not on an override, so Reset leaves it alone.
    std::optional<fs::path> installedMedia;
    // Folders already made sure of, so a call is a lookup once the folder exists.
    std::vector<fs::path> ensured;
};

State& S() {
    // Built on the first call, so static objects in other files can use it whatever their
    // initialization order.
    static State s;
    return s;
}

// The XDG rules ignore a relative value.
std::optional<fs::path> AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    fs::path p(v);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

fs::path Home() {
    if (auto h = AbsoluteEnv("HOME")) return *h;
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    // A return of 0 with a null `found` means the user has no entry, so both are checked. The
    // strings in `pw` point into `buffer`; the path copies the folder before the buffer goes.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return fs::path(found->pw_dir);
    Log::Error("No home folder is known; using the current folder for the app's data");
    return fs::current_path();
}

fs::path Absolute(const fs::path& p) {
    std::error_code ec;
    // Fixes a relative path to the current folder of this moment, so a later chdir does not move
    // it. Normalizing works on the text alone and does not resolve links.
    fs::path a = fs::absolute(p, ec);
    return ec ? p : a.lexically_normal();
}

// Creates the folder on first use; a folder made here is private to the user, as the XDG
// rules ask. Failures are logged and the path is still returned, so callers see the error
// on their own file operation.
fs::path Ensure(State& s, const fs::path& dir) {
    // The caller must hold the state's mutex, as this list is shared. A listed folder is not
    // checked on disk again until Reset clears the list.
    for (const auto& e : s.ensured)
        if (e == dir) return dir;
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
        s.ensured.push_back(dir);
        return dir;
    }
    // Parents get the default permissions; only the last folder is made 0700. An error here needs
    // no handling, since the mkdir below then fails and is logged.
    if (dir.has_parent_path()) fs::create_directories(dir.parent_path(), ec);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        Log::Error("Cannot create folder {}: {}", dir.string(), std::generic_category().message(errno));
        return dir;
    }
    // EEXIST is accepted above because another process may have just made the folder, but a plain
    // file gives it too.
    if (!fs::is_directory(dir, ec)) {
        Log::Error("{} exists but is not a folder", dir.string());
        return dir;
    }
    s.ensured.push_back(dir);
    return dir;
}

}  // namespace

void Paths::Configure(const Options& options) {
    // Each setter locks the mutex itself and it is not recursive, so it must not be held here.
    if (options.dataDir) SetDataDir(*options.dataDir);
    if (options.cacheDir) SetCacheDir(*options.cacheDir);
    if (options.mediaDir) SetMediaDir(*options.mediaDir);
}

void Paths::SetDataDir(const fs::path& dir) {
    std::lock_guard lock(S().mutex);
    S().data = Absolute(dir);
}

void Paths::SetCacheDir(const fs::path& dir) {
    std::lock_guard lock(S().mutex);
    S().cache = Absolute(dir);
}

void Paths::SetMediaDir(const fs::path& dir) {
    std::lock_guard lock(S().mutex);
    S().media = Absolute(dir);
}

void Paths::Reset() {
    std::lock_guard lock(S().mutex);
    S().data.reset();
    S().cache.reset();
    S().media.reset();
    S().ensured.clear();
}

fs::path Paths::DataDir() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // The app's name is added to a default only: XDG_DATA_HOME=/x gives /x/lumivale, while an
    // override of /x is used as it is.
    fs::path dir = s.data ? *s.data
                          : AbsoluteEnv("XDG_DATA_HOME").value_or(Home() / ".local" / "share") / "lumivale";
    return Ensure(s, dir);
}

fs::path Paths::CacheDir() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    fs::path dir = s.cache ? *s.cache : AbsoluteEnv("XDG_CACHE_HOME").value_or(Home() / ".cache") / "lumivale";
    return Ensure(s, dir);
}

fs::path Paths::MediaDir() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (s.media) return *s.media;
    // Unlike the XDG variables, a relative value is accepted here and taken from the current
    // folder.
    if (const char* v = std::getenv("LUMIVALE_MEDIA_DIR"); v && *v) return Absolute(v);
    // Looked up once: the program does not move while it runs.
    if (!s.installedMedia) s.installedMedia = InstalledMediaDir(ProgramDir());
    return *s.installedMedia;
}

fs::path Paths::InstalledMediaDir(const fs::path& programDir) {
    const fs::path beside = Absolute(programDir / "assets");
    // From /opt/app/bin this gives /opt/app/share/lumivale.
    const fs::path installed = Absolute(programDir / ".." / "share" / "lumivale");
    std::error_code ec;
    if (fs::is_directory(beside, ec)) return beside;
    return installed;
}

fs::path Paths::ProgramDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

fs::path Paths::StaticDataDir() { return MediaDir() / "StaticData"; }

}  // namespace lv
