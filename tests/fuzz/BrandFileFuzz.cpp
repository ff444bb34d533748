// Brand files and the themes they name, of any content: a brand is taken whole or refused
// with a reason, and a theme that reads writes back to the same theme.
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "platform/fs/Paths.h"
#include "platform/json/Json.h"
#include "shell/BrandManager.h"
#include "shell/UiConfiguration.h"

using namespace lv;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    // A media folder with the shipped themes and brand images; the input becomes the brand
    // "fuzz" and also the theme "fuzz", which a brand may name.
    const fs::path media = fuzz::ScratchDir() / "media";
    fs::create_directories(media / "brands");
    fs::copy(fs::path(LV_SOURCE_DIR) / "assets" / "themes", media / "themes", fs::copy_options::recursive);
    fs::copy(fs::path(LV_SOURCE_DIR) / "assets" / "brands" / "images", media / "brands" / "images",
             fs::copy_options::recursive);
    Paths::SetMediaDir(media);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path media = Paths::MediaDir();
    for (const fs::path& file : {media / "brands" / "fuzz.json", media / "themes" / "fuzz.json"}) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    BrandSetup setup;
    std::string error;
    const bool ok = BrandManager::ReadBrand("fuzz", setup, &error);
    LV_FUZZ_CHECK(ok == error.empty());
    if (ok) LV_FUZZ_CHECK(setup.brand.LogoTexture && setup.brand.WatermarkTexture);

    if (const auto theme = json::Read<UIConfig>(fuzz::Text(data, size))) {
        const auto again = json::Read<UIConfig>(json::Write(*theme));
        LV_FUZZ_CHECK(again && *again == *theme);
    }
    return 0;
}
