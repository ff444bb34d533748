/*
 * Reads whole files, replaces files durably and measures free space through POSIX calls, reporting
 * their failures as error codes or empty optionals. Both replacing functions keep one order: flush
 * the content, rename it over the target, flush the folder. Descriptors are held by a small owner
 * class, so early returns close them.
 */
#include "platform/fs/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace lv {
namespace fs = std::filesystem;

namespace {

// Call it straight after the failing call, before another one overwrites errno.
std::error_code Errno() { return {errno, std::generic_category()}; }

class Fd {
public:
    explicit Fd(int fd = -1) : _fd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return _fd; }
    bool Valid() const { return _fd >= 0; }
    // Reports the error of close() itself: on some file systems it is where a failed
    // write surfaces.
    std::error_code Close() {
        if (_fd < 0) return {};
        int rc = ::close(_fd);
        // Forgotten even when close() fails: the number may already belong to another file, and
        // the destructor must not close it again.
        _fd = -1;
        return rc == 0 ? std::error_code{} : Errno();
    }

private:
    int _fd;
};

// write() may accept only part of the data: if 4 of 10 bytes go out, the next round sends the
// other 6. An interrupted call that wrote nothing is repeated.
std::error_code WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return Errno();
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

// A rename is recorded in the folder, so the folder needs its own flush to keep it through a
// crash. An empty `dir` comes from a bare file name and means the current folder.
std::error_code SyncFolder(const fs::path& dir) {
    Fd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) return Errno();
    // EINVAL is accepted because some file systems cannot sync a folder.
    if (::fsync(fd.Get()) != 0 && errno != EINVAL) return Errno();
    return {};
}

std::error_code SyncFile(const fs::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) return Errno();
    if (::fsync(fd.Get()) != 0) return Errno();
    return fd.Close();
}

}  // namespace

std::optional<std::string> ReadTextFile(const fs::path& path, std::error_code& error) {
    error.clear();
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) {
        error = Errno();
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        error = Errno();
        return std::nullopt;
    }
    // Opening a folder read-only succeeds, so it has to be ruled out here.
    if (S_ISDIR(st.st_mode)) {
        error = std::make_error_code(std::errc::is_a_directory);
        return std::nullopt;
    }
    std::string text;
    // The size is only a hint for the allocation; the loop reads to the end, so a file that grows
    // or reports size 0 is still read whole.
    if (S_ISREG(st.st_mode) && st.st_size > 0) text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Errno();
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

std::optional<std::string> ReadTextFile(const fs::path& path) {
    std::error_code ignored;
    return ReadTextFile(path, ignored);
}

std::error_code MoveIntoPlace(const fs::path& from, const fs::path& to) {
    if (auto ec = SyncFile(from)) return ec;
    if (::rename(from.c_str(), to.c_str()) != 0) return Errno();
    // An error from here on means `to` has already been replaced, but the rename may not survive a
    // crash.
    return SyncFolder(to.parent_path());
}

std::error_code WriteFileAtomic(const fs::path& path, std::string_view data, mode_t mode) {
    if (path.filename().empty()) return std::make_error_code(std::errc::invalid_argument);
    const fs::path dir = path.parent_path();
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    if (ec) return ec;

    // The temporary file sits in the same folder so the rename stays on one file system.
    std::string name = ".";
    name += path.filename().string();
    name += ".tmp.XXXXXX";
    std::string pattern = (dir / name).string();
    // mkostemp fills in the X's inside `pattern`, so `temp` can only be built afterwards. For
    // "a/b.json" the result is "a/.b.json.tmp." plus six characters.
    Fd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.Valid()) return Errno();
    const fs::path temp(pattern);
    // The error arrives as a finished value, so the clean-up calls may change errno without losing
    // it.
    auto fail = [&](std::error_code e) {
        fd.Close();
        ::unlink(temp.c_str());
        return e;
    };
    // mkostemp creates the file for its owner only; fchmod then sets exactly `mode`, with no umask
    // applied.
    if (::fchmod(fd.Get(), mode) != 0) return fail(Errno());
    if (auto e = WriteAll(fd.Get(), data)) return fail(e);
    if (::fsync(fd.Get()) != 0) return fail(Errno());
    // Closed before the rename, so a write error that surfaces late still leaves the old file
    // untouched.
    if (auto e = fd.Close()) return fail(e);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(Errno());
    return SyncFolder(dir);
}

bool IsSafePathComponent(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

std::optional<std::uint64_t> FreeSpaceBytes(const fs::path& path) {
    fs::path p = path.empty() ? fs::path(".") : path;
    std::error_code ec;
    // Walk up to the nearest folder that exists: the storage a new file would land on.
    while (!fs::exists(p, ec)) {
        if (!p.has_relative_path() && p.has_root_path()) return std::nullopt;
        fs::path parent = p.parent_path();
        // A relative path ends at the current folder: "a/b" becomes "a", then ".". If even "."
        // fails the check, the next test stops the loop.
        if (parent.empty()) parent = ".";
        if (parent == p) return std::nullopt;
        p = parent;
    }
    struct statvfs st {};
    if (::statvfs(p.c_str(), &st) != 0) return std::nullopt;
    // Widened before multiplying so the product cannot overflow a narrower type. 1000 blocks of
    // 4096 bytes give 4096000, which FreeSpaceMiB rounds down to 3.
    return static_cast<std::uint64_t>(st.f_bavail) * static_cast<std::uint64_t>(st.f_frsize);
}

std::optional<std::uint64_t> FreeSpaceMiB(const fs::path& path) {
    auto bytes = FreeSpaceBytes(path);
    if (!bytes) return std::nullopt;
    return *bytes / (1024u * 1024u);
}

}  // namespace lv
