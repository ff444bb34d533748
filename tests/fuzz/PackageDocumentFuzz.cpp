// A content server's package document of any content: it is a package only when it is one,
// every entry kept is one the store could hold, it writes back to the same package, and
// matching it against the catalogue keeps only the catalogue's own items.
#include <string>

#include "FuzzSupport.h"
#include "contentserver/Package.h"
#include "data/Database.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"

using namespace lv;
using FbDatabase::ContentType;

namespace {

const FbDatabase::Experiences& Catalogue() {
    static const FbDatabase::Experiences catalogue = [] {
        const auto text = ReadTextFile(std::filesystem::path(LV_SOURCE_DIR) / "assets" / "StaticData" / "out.json");
        LV_FUZZ_CHECK(text);
        auto read = Database::ReadCatalogue(*text, "demo");
        LV_FUZZ_CHECK(read);
        return *read;
    }();
    return catalogue;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    Paths::SetDataDir(fuzz::ScratchDir() / "data");  // an empty store
    Catalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    auto package = Package::Read(fuzz::Text(data, size), &why);
    if (!package) {
        LV_FUZZ_CHECK(!why.empty());
        return 0;
    }
    LV_FUZZ_CHECK(package->Contents);
    for (const auto& [key, meta] : *package->Contents) {
        LV_FUZZ_CHECK(key.Id && IsSafePathComponent(*key.Id) && key.Id->size() <= Package::MaxIdLength);
        LV_FUZZ_CHECK(key.ContentType == ContentType::Video || key.ContentType == ContentType::Audio ||
                      key.ContentType == ContentType::Guide);
        LV_FUZZ_CHECK(meta.Size >= 0 && meta.Size <= Package::MaxItemSize);
    }
    const auto again = Package::Read(json::Write(*package));
    LV_FUZZ_CHECK(again && again->Contents == package->Contents);

    package->Validate(Catalogue());
    for (const auto& [item, meta] : package->ContentDict) {
        LV_FUZZ_CHECK(item && item->Id);
        const auto it = package->Contents->find(ContentId{item->Id, item->ContentType});
        LV_FUZZ_CHECK(it != package->Contents->end() && it->second == meta);
        LV_FUZZ_CHECK(package->MetaOf(item) != nullptr);
    }
    LV_FUZZ_CHECK(package->ContentDict.size() == package->Contents->size());
    // Nothing is stored, so everything the package matched is to be fetched.
    LV_FUZZ_CHECK(package->GetPatch(false).size() == package->ContentDict.size());
    LV_FUZZ_CHECK(package->GetPatch(true).empty());
    return 0;
}
