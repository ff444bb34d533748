/*
 * Seals short texts with libsodium and keeps each in a file of its own, all under one master key
 * that lies beside them in the data folder. Storing gets or creates the master key, derives a key
 * for the name from it, encrypts, and hands the finished bytes to an atomic file write. Loading
 * goes the same way back but never creates a key, and gives nothing unless the header, the key and
 * the authentication tag all hold. No state is kept between calls except whether libsodium
 * started, so the key file is read anew on each store or load.
 */
#include "platform/settings/ProtectedStorage.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"

namespace lv {
namespace fs = std::filesystem;

namespace {

// File layout: magic, format version, nonce, secretbox (tag + ciphertext).
constexpr char kMagic[4] = {'L', 'V', 'P', 'S'};
// Load refuses every other number, so a change of the layout needs a new one here.
constexpr unsigned char kVersion = 1;
// Four magic bytes and one version byte make 5; the nonce starts at that offset.
constexpr size_t kHeader = sizeof kMagic + 1;
constexpr size_t kNonce = crypto_secretbox_NONCEBYTES;
constexpr size_t kKey = crypto_secretbox_KEYBYTES;
constexpr size_t kTag = crypto_secretbox_MACBYTES;
// One Key type serves as secretbox key, as generichash key and as generichash output, so its size
// must suit them all.
static_assert(kKey >= crypto_generichash_KEYBYTES_MIN && kKey <= crypto_generichash_KEYBYTES_MAX);

std::string ErrnoText(int e) { return std::generic_category().message(e); }

// Key bytes that are wiped when they go out of scope.
struct Key {
    std::array<unsigned char, kKey> bytes{};
    Key() = default;
    // A copy would be a second place holding the secret, so keys are passed by reference and
    // filled in place.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // sodium_memzero is not optimised away, as a plain memset just before the end of an object's
    // life could be.
    ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

// The first call settles the answer for the whole run, a failure included. sodium_init returns 1
// when the library was already initialised, which also counts as ready.
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) Log::Error("Protected storage: libsodium could not be initialised");
    return ready;
}

// Has to run before ValueFile, which appends the name to the folder without looking at it.
bool CheckName(std::string_view name) {
    if (IsSafePathComponent(name)) return true;
    Log::Error("Protected storage: refusing the value name \"{}\"", name);
    return false;
}

// Missing and Damaged let GetKey create a key; Refused never does, so a file that fails the
// ownership or link checks is left in place.
enum class KeyRead { Ok, Missing, Damaged, Refused };

// Reads the key file, refusing anything but a regular file of ours and narrowing its
// permissions to the owner when it was open to others.
KeyRead ReadKey(const fs::path& path, Key& key) {
    // With O_NOFOLLOW a symbolic link as the last path component makes the open fail with ELOOP
    // instead of leading to another file.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        if (e == ENOENT) return KeyRead::Missing;
        if (e == ELOOP) Log::Error("Protected storage: the key file {} is a symbolic link; refusing it", path.string());
        else Log::Error("Protected storage: cannot open the key file {}: {}", path.string(), ErrnoText(e));
        return KeyRead::Refused;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // The checks use the open descriptor, not the path, so they apply to the very file that is
    // read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        Log::Error("Protected storage: the key file {} is not a file of this user; refusing it", path.string());
        return KeyRead::Refused;
    }
    // Any permission bit for group or others counts: 0644 & 077 is 044, so that file is narrowed
    // to 0600, while 0400 gives 0 and stays as it is.
    if (st.st_mode & 077) {
        if (::fchmod(fd, 0600) != 0) {
            Log::Error("Protected storage: the key file {} is readable by others and cannot be restricted: {}",
                       path.string(), ErrnoText(errno));
            return KeyRead::Refused;
        }
        Log::Warning("Protected storage: the key file {} was readable by others; restricted it to the owner",
                     path.string());
    }
    // A key is exactly 32 bytes; an empty, shorter or longer file is Damaged.
    if (st.st_size != static_cast<off_t>(kKey)) return KeyRead::Damaged;
    size_t got = 0;
    // A read may deliver fewer bytes than asked for or be interrupted by a signal, so it goes on
    // from where it stopped until the key is full.
    while (got < kKey) {
        ssize_t n = ::read(fd, key.bytes.data() + got, kKey - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return KeyRead::Damaged;
        got += static_cast<size_t>(n);
    }
    return KeyRead::Ok;
}

// Writes a fresh key beside `path` and puts it in place: linked only if there is still no
// key (a concurrent writer's key wins), renamed over a damaged one.
bool CreateKey(const fs::path& path, bool replace, Key& key) {
    randombytes_buf(key.bytes.data(), key.bytes.size());
    // Process id and random number keep concurrent writers off each other's temporary file. It
    // lies in the key's own folder because a hard link cannot cross file systems.
    std::string name = ".key.new.";
    name += std::to_string(::getpid());
    name += '.';
    name += std::to_string(randombytes_random());
    const fs::path temp = path.parent_path() / name;
    // The key is complete on disk before it gets its final name, so no reader finds a half-written
    // one there.
    if (auto ec = WriteFileAtomic(temp, std::string_view(reinterpret_cast<const char*>(key.bytes.data()), kKey), 0600)) {
        Log::Error("Protected storage: cannot write a key file in {}: {}", path.parent_path().string(), ec.message());
        return false;
    }
    if (replace) {
        if (auto ec = MoveIntoPlace(temp, path)) {
            ::unlink(temp.c_str());
            Log::Error("Protected storage: cannot replace the key file {}: {}", path.string(), ec.message());
            return false;
        }
        return true;
    }
    // link fails with EEXIST when the name is taken, where a rename would overwrite a key that
    // another process may already have sealed values under.
    const int rc = ::link(temp.c_str(), path.c_str());
    // Saved at once, since the unlink that follows may change errno.
    const int e = errno;
    ::unlink(temp.c_str());
    if (rc == 0) return true;
    // Another writer was first: its key replaces the random bytes in `key`, so both go on with the
    // same one.
    if (e == EEXIST) return ReadKey(path, key) == KeyRead::Ok;
    Log::Error("Protected storage: cannot create the key file {}: {}", path.string(), ErrnoText(e));
    return false;
}

// Store passes create = true and Load false: a new key could not open an existing value, so
// reading has no use for one.
bool GetKey(bool create, Key& key) {
    const fs::path path = ProtectedStorage::KeyFile();
    switch (ReadKey(path, key)) {
        case KeyRead::Ok: return true;
        case KeyRead::Refused: return false;
        case KeyRead::Missing:
            if (!create) Log::Warning("Protected storage: there is no key file {}", path.string());
            return create && CreateKey(path, false, key);
        case KeyRead::Damaged:
            // What was sealed under it cannot be opened any more; a new key lets storing go on.
            Log::Error("Protected storage: the key file {} is damaged{}", path.string(),
                       create ? "; replacing it (earlier values are lost)" : "");
            return create && CreateKey(path, true, key);
    }
    return false;
}

// Each name gets its own key, so a value copied over another name's file does not open.
void NameKey(const Key& master, std::string_view name, Key& out) {
    // A keyed hash of the name under the master key: the same pair gives the same key each time,
    // so name keys need not be stored.
    crypto_generichash(out.bytes.data(), out.bytes.size(), reinterpret_cast<const unsigned char*>(name.data()),
                       name.size(), master.bytes.data(), master.bytes.size());
}

}  // namespace

fs::path ProtectedStorage::KeyFile() { return Paths::DataDir() / ".key"; }

fs::path ProtectedStorage::ValueFile(std::string_view name) {
    return Paths::DataDir() / "protected" / std::string(name);
}

bool ProtectedStorage::Store(std::string_view name, std::string_view text) {
    if (!CheckName(name) || !SodiumReady()) return false;
    Key master, key;
    // The master key is on disk before anything is sealed, so no value is written under a key that
    // was never saved.
    if (!GetKey(true, master)) return false;
    NameKey(master, name, key);

    const fs::path file = ValueFile(name);
    std::error_code ec;
    // Creates the data folder only; its error is not looked at because the mkdir below then fails
    // and reports it.
    fs::create_directories(file.parent_path().parent_path(), ec);
    // Made separately to give it mode 0700 from the start. An existing folder is accepted with the
    // permissions it has.
    if (::mkdir(file.parent_path().c_str(), 0700) != 0 && errno != EEXIST) {
        Log::Error("Protected storage: cannot create {}: {}", file.parent_path().string(), ErrnoText(errno));
        return false;
    }
    // For the text "hello" this is 5 + 24 + 16 + 5 = 50 bytes; an empty text still takes 45.
    std::string sealed(kHeader + kNonce + kTag + text.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    std::memcpy(out, kMagic, sizeof kMagic);
    out[sizeof kMagic] = kVersion;
    unsigned char* nonce = out + kHeader;
    // secretbox must not see the same nonce twice under one key, and the key of a name stays the
    // same between writes, so each write draws a new one.
    randombytes_buf(nonce, kNonce);
    crypto_secretbox_easy(nonce + kNonce, reinterpret_cast<const unsigned char*>(text.data()), text.size(), nonce,
                          key.bytes.data());
    if (auto ec = WriteFileAtomic(file, sealed, 0600)) {
        Log::Error("Protected storage: cannot store \"{}\": {}", name, ec.message());
        return false;
    }
    return true;
}

std::optional<std::string> ProtectedStorage::Load(std::string_view name) {
    if (!CheckName(name) || !SodiumReady()) return std::nullopt;
    std::error_code ec;
    auto sealed = ReadTextFile(ValueFile(name), ec);
    if (!sealed) {
        // A value that was never stored is an ordinary case and is not logged.
        if (ec != std::errc::no_such_file_or_directory)
            Log::Error("Protected storage: cannot read \"{}\": {}", name, ec.message());
        return std::nullopt;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(sealed->data());
    // The length is tested first, so the comparisons after it stay inside the buffer and the sizes
    // computed below cannot wrap around.
    if (sealed->size() < kHeader + kNonce + kTag || std::memcmp(in, kMagic, sizeof kMagic) != 0 ||
        in[sizeof kMagic] != kVersion) {
        Log::Warning("Protected storage: \"{}\" is damaged or of an unknown format; ignoring it", name);
        return std::nullopt;
    }
    Key master, key;
    if (!GetKey(false, master)) {
        Log::Warning("Protected storage: \"{}\" cannot be opened without its key; ignoring it", name);
        return std::nullopt;
    }
    NameKey(master, name, key);
    const unsigned char* nonce = in + kHeader;
    // A file of 50 bytes leaves a box of 50 - 5 - 24 = 21, and without its tag of 16 a text of 5.
    const size_t boxSize = sealed->size() - kHeader - kNonce;
    std::string text(boxSize - kTag, '\0');
    // The tag is verified before any text is accepted; a changed nonce, tag, ciphertext or key
    // fails here.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(text.data()), nonce + kNonce, boxSize, nonce,
                                   key.bytes.data()) != 0) {
        sodium_memzero(text.data(), text.size());
        Log::Warning("Protected storage: \"{}\" failed its integrity check (altered, damaged or sealed under "
                     "another key); ignoring it",
                     name);
        return std::nullopt;
    }
    return text;
}

// Needs neither libsodium nor the key, so a value that can no longer be opened can still be
// erased. The master key stays for the other names.
bool ProtectedStorage::Erase(std::string_view name) {
    if (!CheckName(name)) return false;
    const fs::path file = ValueFile(name);
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
        Log::Error("Protected storage: cannot erase \"{}\": {}", name, ErrnoText(errno));
        return false;
    }
    return true;
}

}  // namespace lv
