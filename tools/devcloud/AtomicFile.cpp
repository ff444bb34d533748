/*
 * Replaces whole files so that a reader finds either the old or the new content, and reads files
 * back in one piece. A write goes to a hidden sibling first and takes the target's name only once
 * its bytes are synced. A process killed in between leaves that sibling behind, and the cleanup
 * knows it by its name pattern alone, so the template and IsTemporaryName must change together.
 * Write failures come back as text, while read failures throw.
 */
#include "devcloud/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::devcloud {
namespace {

// Reads errno when called, so it must run before cleanup such as close or unlink, which can
// overwrite it.
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked: with 10 left and n = 4, the next round starts 4
        // bytes on with 6 to go.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::string> WriteFileAtomically(const std::filesystem::path& path,
                                               const std::string& content, unsigned mode) {
    std::string name = path.filename().string();
    name.insert(0, 1, '.');
    name.append(".XXXXXX");
    // The sibling shares the target's folder because rename cannot cross file systems. For
    // "a/token.key" the template is "a/.token.key.XXXXXX"; mkstemp fills in the X's in place, so
    // tmpl then holds the real name.
    std::string tmpl = (path.parent_path() / name).string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return Errno("cannot create temporary file");
    auto fail = [&](const char* what) {
        std::string reason = Errno(what);
        ::close(fd);
        ::unlink(tmpl.c_str());
        return std::optional<std::string>(reason);
    };
    if (::fchmod(fd, mode) != 0) return fail("cannot set file mode");
    if (!WriteAll(fd, content.data(), content.size())) return fail("cannot write");
    // Without this sync, a crash soon after the rename could leave the final name on a file whose
    // data never reached the disk.
    if (::fsync(fd) != 0) return fail("cannot sync");
    // This branch does not use fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        std::string reason = Errno("cannot close");
        ::unlink(tmpl.c_str());
        return reason;
    }
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        std::string reason = Errno("cannot rename");
        ::unlink(tmpl.c_str());
        return reason;
    }
    // The rename itself must reach the disk too.
    const std::string dir = path.parent_path().empty() ? "." : path.parent_path().string();
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return std::nullopt;
}

namespace {

// ".<name>.XXXXXX", the template WriteFileAtomically gives mkstemp.
bool IsTemporaryName(const std::string& name) {
    constexpr std::size_t kSuffix = 7;  // ".XXXXXX"
    // At least one character must stand between the leading dot and the suffix: ".a.Ab12Cd" has
    // nine characters and passes, ".a.Ab12C" has eight and does not.
    if (name.size() < 1 + 1 + kSuffix || name[0] != '.' || name[name.size() - kSuffix] != '.') return false;
    for (std::size_t i = name.size() - kSuffix + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

void RemoveLeftoverTemporaries(const std::filesystem::path& dir) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || !IsTemporaryName(it->path().filename().string())) continue;
        std::error_code removeError;
        std::filesystem::remove(it->path(), removeError);
    }
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file counts as absent; a refused permission, for example, throws, so
        // callers cannot mistake it for a first run.
        if (errno == ENOENT) return std::nullopt;
        throw std::runtime_error(Errno(("cannot open " + path.string()).c_str()));
    }
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string reason = Errno(("cannot read " + path.string()).c_str());
            ::close(fd);
            throw std::runtime_error(reason);
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

void EnsurePrivateDirectory(const std::filesystem::path& dir) {
    if (std::filesystem::is_directory(dir)) return;
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
}

}  // namespace lv::devcloud
