// The JSON reader on any text: it never crashes, and a record it reads writes out to a text
// that reads back as the same record (the form every stored record takes).
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "data/Device.h"
#include "data/Experiences.h"
#include "data/User.h"
#include "platform/json/Json.h"

using namespace lv;

namespace {

template <class T> void RoundTrip(std::string_view text) {
    const auto first = json::Read<T>(text);
    // Reading over a fresh record is the same read.
    T into{};
    LV_FUZZ_CHECK(json::ReadInto(text, into) == first.has_value());
    if (!first) return;
    LV_FUZZ_CHECK(into == *first);
    const std::string written = json::Write(*first);
    const auto again = json::Read<T>(written);
    LV_FUZZ_CHECK(again && *again == *first);
    LV_FUZZ_CHECK(json::Write(*again) == written);
    LV_FUZZ_CHECK(Clone(*first) == *first);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    RoundTrip<FbDatabase::User>(text);
    RoundTrip<Device>(text);
    RoundTrip<FbDatabase::Video>(text);
    RoundTrip<FbDatabase::Audio>(text);
    RoundTrip<FbDatabase::Interactive>(text);
    RoundTrip<FbDatabase::TagMeta>(text);
    RoundTrip<std::vector<std::string>>(text);  // a stored playlist
    return 0;
}
