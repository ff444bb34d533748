// Protected storage against any stored bytes: a value reads back exactly as stored, and a
// file that was not sealed here under this key, or was changed in any byte, never opens.
// The first input byte picks the case.
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/settings/ProtectedStorage.h"

using namespace lv;

namespace {

constexpr std::string_view kName = "UsersData";

void WriteRaw(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    Paths::SetDataDir(fuzz::ScratchDir() / "data");
    LV_FUZZ_CHECK(ProtectedStorage::Store("seed", "x"));  // makes the key
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest = fuzz::Text(data + 1, size - 1);
    const auto file = ProtectedStorage::ValueFile(kName);
    switch (data[0] % 4) {
        case 0: {  // a round trip
            LV_FUZZ_CHECK(ProtectedStorage::Store(kName, rest));
            const auto back = ProtectedStorage::Load(kName);
            LV_FUZZ_CHECK(back && *back == rest);
            break;
        }
        case 1:  // bytes that were never sealed here
            WriteRaw(file, rest);
            LV_FUZZ_CHECK(!ProtectedStorage::Load(kName));
            break;
        case 2: {  // a sealed value with one byte changed, or cut short
            if (rest.size() < 3) break;
            LV_FUZZ_CHECK(ProtectedStorage::Store(kName, rest.substr(3)));
            auto sealed = ReadTextFile(file);
            LV_FUZZ_CHECK(sealed);
            const size_t at = (static_cast<uint8_t>(rest[0]) << 8 | static_cast<uint8_t>(rest[1])) % sealed->size();
            if (rest[2] == 0) sealed->resize(at);
            else (*sealed)[at] = static_cast<char>((*sealed)[at] ^ rest[2]);
            WriteRaw(file, *sealed);
            LV_FUZZ_CHECK(!ProtectedStorage::Load(kName));
            break;
        }
        case 3: {  // a damaged key file: nothing opens, and storing starts afresh
            LV_FUZZ_CHECK(ProtectedStorage::Store(kName, "secret"));
            const auto key = ReadTextFile(ProtectedStorage::KeyFile());
            LV_FUZZ_CHECK(key);
            if (rest == *key) break;
            WriteRaw(ProtectedStorage::KeyFile(), rest);
            LV_FUZZ_CHECK(!ProtectedStorage::Load(kName));
            LV_FUZZ_CHECK(ProtectedStorage::Store(kName, "again"));
            LV_FUZZ_CHECK(ProtectedStorage::Load(kName) == std::optional<std::string>("again"));
            break;
        }
    }
    return 0;
}
