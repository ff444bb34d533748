// The catalogue's one-pass reader against reading the whole document as Experiences and
// preparing it the same way: for every text both give no catalogue, or the same one, and
// the one-pass reader calls a text "not JSON" exactly when the document reader cannot parse it.
#include <string>

#include "FuzzSupport.h"
#include "data/Database.h"
#include "platform/json/Json.h"

using namespace lv;
using namespace lv::FbDatabase;

namespace {

std::optional<Experiences> ByDocument(std::string_view text, std::string_view brand) {
    auto e = json::Read<Experiences>(text);
    if (!e) return std::nullopt;
    e->VideoDict = Database::BrandAndPrepare(std::move(e->VideoDict), ContentType::Video, brand);
    e->AudioDict = Database::BrandAndPrepare(std::move(e->AudioDict), ContentType::Audio, brand);
    e->GuideDict = Database::BrandAndPrepare(std::move(e->GuideDict), ContentType::Guide, brand);
    e->InteractiveDict = Database::BrandAndPrepare(std::move(e->InteractiveDict), ContentType::Interactive, brand);
    for (auto& [id, x] : *e->InteractiveDict) Database::PopulateInteractiveIds(x);
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the brand, so brand filtering is compared too.
    static const char* const brands[] = {"demo", "serene", "a", ""};
    const std::string_view brand = size ? brands[data[0] % 4] : "demo";
    const std::string_view text = fuzz::Text(data, size).substr(size ? 1 : 0);

    bool notJson = false;
    const auto onePass = Database::ReadCatalogue(text, brand, &notJson);
    const auto whole = ByDocument(text, brand);
    LV_FUZZ_CHECK(onePass.has_value() == whole.has_value());
    if (onePass) LV_FUZZ_CHECK(*onePass == *whole);
    json::detail::Document doc;
    LV_FUZZ_CHECK(notJson == !doc.Parse(text));
    return 0;
}
