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
    if (e) Database::Prepare(*e, brand);
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    json::detail::Document doc;
    const bool parses = doc.Parse(text);
    for (const std::string_view brand : {"demo", "serene"}) {
        bool notJson = false;
        const auto onePass = Database::ReadCatalogue(text, brand, &notJson);
        const auto whole = ByDocument(text, brand);
        LV_FUZZ_CHECK(onePass.has_value() == whole.has_value());
        if (onePass) LV_FUZZ_CHECK(*onePass == *whole);
        LV_FUZZ_CHECK(notJson == !parses);
    }
    return 0;
}
