// The identity service's answers as the sign-in reads them: an error body gives one of the
// errors, a success body a User, and the answer as remembered reads back as the same User,
// whatever the service sent (deep nesting, odd types, repeated keys).
#include <string>

#include "FuzzSupport.h"
#include "data/Auth.h"
#include "platform/json/Json.h"

using namespace lv;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body = fuzz::Text(data, size);
    const Auth::Error error = Auth::ErrorOf(body);
    LV_FUZZ_CHECK(error == Auth::Error::Other || error == Auth::Error::InvalidEmail ||
                  error == Auth::Error::EmailNotFound || error == Auth::Error::InvalidPassword);

    const auto answer = json::Read<FbDatabase::User>(body);
    if (!answer || !answer->localId || answer->localId->empty()) return 0;
    // What is kept for the next start, and what that start reads from it.
    const std::string remembered = json::Write(*answer);
    const auto next = json::Read<FbDatabase::User>(remembered);
    LV_FUZZ_CHECK(next && *next == *answer);
    return 0;
}
