// A build-settings file of any content: it is used only when every address in it is usable
// (https, or http to loopback), and otherwise leaves the settings in use as they were.
#include <cctype>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "data/BuildSettings.h"
#include "platform/json/Json.h"

using namespace lv;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = fuzz::ScratchDir() / "build.json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    BuildSettings::Reset();
    const std::string before = json::Write(BuildSettings::Current());
    std::string error;
    if (BuildSettings::Load(file, &error)) {
        const BuildSettings& s = BuildSettings::Current();
        LV_FUZZ_CHECK(s.Problem().empty());
        std::string host = s.DatabaseHost("proj");
        for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        LV_FUZZ_CHECK(host.rfind("https://", 0) == 0 || host.rfind("http://", 0) == 0);
    } else {
        LV_FUZZ_CHECK(!error.empty());
        LV_FUZZ_CHECK(json::Write(BuildSettings::Current()) == before);
    }
    BuildSettings::Reset();
    return 0;
}
