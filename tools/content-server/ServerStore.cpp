/*
 * Finds the complete items in a content folder, lists them as a JSON package and hands out single
 * files by path or open descriptor. Path lookups go through Inside, which resolves links and
 * compares the result with _root; descriptor lookups go through OpenBeneath, which lets the kernel
 * enforce the boundary relative to _rootFd. Both members are set up in the constructor. Scan reads
 * the disk afresh on each call, so PackageJson reflects items added since the last one.
 */
#include "content-server/ServerStore.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/fs/Files.h"
#include "platform/json/Json.h"

namespace fs = std::filesystem;

namespace lv::cs {

namespace {

using FbDatabase::ContentType;
constexpr ContentType kKinds[] = {ContentType::Video, ContentType::Audio, ContentType::Guide};

// The document the app reads: Contents as a list of Key/Value entries.
struct PackageDocument {
    std::map<ContentId, ContentLocalMeta> Contents;
    template <class V> void Members(V& v) { v("Contents", Contents, CustomDictionaryConverter{}); }
};

std::optional<uint64_t> RegularFileSize(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    const auto size = fs::file_size(p, ec);
    if (ec) return std::nullopt;
    return size;
}

}  // namespace

// weakly_canonical also works for a folder not yet created. Inside needs _root in resolved form,
// since it compares it with resolved paths. When the open fails, _rootFd stays negative and
// OpenBeneath uses its path-based branch for the life of the object.
ServerStore::ServerStore(fs::path root) : _root(std::move(root)) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(_root, ec);
    if (!ec) _root = canonical;
    _rootFd = ::open(_root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

ServerStore::~ServerStore() {
    if (_rootFd >= 0) ::close(_rootFd);
}

int ServerStore::OpenBeneath(const fs::path& relative) const {
    int fd = -1;
    if (_rootFd >= 0) {
        open_how how{};
        how.flags = O_RDONLY | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        fd = static_cast<int>(::syscall(SYS_openat2, _rootFd, relative.c_str(), &how, sizeof how));
    }
    // errno has meaning only after openat2 ran, hence the _rootFd test before it. Other failures,
    // such as a missing file, go straight to -1.
    if (fd < 0 && (_rootFd < 0 || errno == ENOSYS || errno == EXDEV)) {
        // Kernels before 5.6, and absolute links (which the kernel refuses here even when
        // they point inside): resolve the links ourselves first.
        const auto real = Inside(_root / relative);
        if (real) fd = ::open(real->c_str(), O_RDONLY | O_CLOEXEC);
    }
    struct stat st {};
    // The check is made on the descriptor itself, so it concerns the very file the caller will
    // read. A folder opens without error under O_RDONLY and is turned away here.
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

const char* ServerStore::KindWord(ContentType kind) {
    switch (kind) {
        case ContentType::Video: return "video";
        case ContentType::Audio: return "audio";
        case ContentType::Guide: return "guide";
        default: return nullptr;
    }
}

std::optional<ContentType> ServerStore::KindOf(std::string_view word) {
    // Each kind in kKinds needs a word in KindWord: comparing a string_view with a null pointer is
    // undefined.
    for (const ContentType k : kKinds)
        if (word == KindWord(k)) return k;
    return std::nullopt;
}

// Accepts one decimal number with blanks around it. " +12" gives 12; "12a", blank text and
// 9223372036854775808, one past the largest int64_t, give none.
std::optional<int64_t> ServerStore::ParseVersion(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(space) - first + 1);
    // from_chars takes no plus sign, so one is dropped. Before a minus it stays and makes "+-5"
    // fail.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// `p` with every link resolved, when that still lies inside the root.
std::optional<fs::path> ServerStore::Inside(const fs::path& p) const {
    std::error_code ec;
    const fs::path real = fs::canonical(p, ec);
    if (ec) return std::nullopt;
    // Compared component by component: with the root /srv/data, /srv/data/a passes and
    // /srv/database fails, though a prefix test on the text would pass both.
    const auto [rootEnd, realIt] = std::mismatch(_root.begin(), _root.end(), real.begin(), real.end());
    if (rootEnd != _root.end()) return std::nullopt;
    return real;
}

std::vector<StoredItem> ServerStore::Scan() const {
    std::vector<StoredItem> items;
    for (const ContentType kind : kKinds) {
        const fs::path kindDir = ContentDir() / KindWord(kind);
        std::vector<StoredItem> ofKind;
        std::error_code ec;
        for (fs::directory_iterator it(kindDir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string id = it->path().filename().string();
            if (!IsSafePathComponent(id)) continue;
            const fs::path dir = it->path();
            const auto data = ContentFile(KindWord(kind), id, "data");
            const auto thumb = ContentFile(KindWord(kind), id, "thumb");
            const auto versionFile = Inside(dir / "version");
            if (!data || !thumb || !versionFile) continue;
            const auto text = ReadTextFile(*versionFile);
            const auto version = text ? ParseVersion(*text) : std::nullopt;
            const auto dataSize = RegularFileSize(*data), thumbSize = RegularFileSize(*thumb);
            // An item with a file missing or a version that does not parse is left out without an
            // error, which also hides an item whose import is still under way.
            if (!version || !dataSize || !thumbSize) continue;
            ofKind.push_back({ContentId{id, kind}, ContentLocalMeta{*version, static_cast<int64_t>(*dataSize + *thumbSize)},
                              dir});
        }
        // Directory order is unspecified; sorting within the kind makes the listing repeatable.
        std::sort(ofKind.begin(), ofKind.end(), [](const StoredItem& a, const StoredItem& b) { return a.Key < b.Key; });
        items.insert(items.end(), ofKind.begin(), ofKind.end());
    }
    return items;
}

std::string ServerStore::PackageJson() const {
    PackageDocument doc;
    for (const StoredItem& item : Scan()) doc.Contents.emplace(item.Key, item.Meta);
    return json::Write(doc);
}

std::optional<fs::path> ServerStore::ContentFile(std::string_view kind, std::string_view id, std::string_view file) const {
    // The kind and id are checked before any path is built, and file picks one of two fixed names,
    // so it never becomes part of the path itself.
    if (!KindOf(kind) || !IsSafePathComponent(id)) return std::nullopt;
    const char* name = file == "data" ? "data.txt" : file == "thumb" ? "thumb.txt" : nullptr;
    if (!name) return std::nullopt;
    const auto real = Inside(ContentDir() / std::string(kind) / std::string(id) / name);
    if (!real || !RegularFileSize(*real)) return std::nullopt;
    return real;
}

int ServerStore::OpenContentFile(std::string_view kind, std::string_view id, std::string_view file) const {
    if (!KindOf(kind) || !IsSafePathComponent(id)) return -1;
    const char* name = file == "data" ? "data.txt" : file == "thumb" ? "thumb.txt" : nullptr;
    if (!name) return -1;
    return OpenBeneath(fs::path("content") / std::string(kind) / std::string(id) / name);
}

int ServerStore::OpenDatabase() const { return OpenBeneath("database.json"); }

std::optional<fs::path> ServerStore::Database() const {
    const auto real = Inside(DatabaseFile());
    if (!real || !RegularFileSize(*real)) return std::nullopt;
    return real;
}

}  // namespace lv::cs
