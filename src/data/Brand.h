#pragma once
// One brand of the white-label app, read from assets/brands/<id>.json. Images are paths
// relative to the assets folder; the shell's brand manager loads them into the textures and
// publishes the build's brand through Select, which is all that data code reads.
#include <string>

#include "platform/engine/ResetRegistry.h"
#include "platform/image/Texture.h"
#include "platform/json/Record.h"

namespace lv {

struct Brand {
    std::string Name;              // shown in branded texts
    std::string ProductName;       // build settings, not read at run time
    std::string PhoneProductName;
    std::string PackageName;
    std::string PhonePackageName;
    std::string Logo;              // image path
    std::string Watermark;         // texture path
    std::string IntroVideo;        // build setting
    std::string FirebaseProjectID;
    std::string FirebaseWebApiKey;  // a secret of the brand's project: never logged or shown
    std::string BrandId;

    // Loaded from Logo and Watermark (not part of the JSON form).
    TexturePtr LogoTexture;
    TexturePtr WatermarkTexture;

    // The brand of the running build (empty until one is selected).
    static const Brand& Selected() { return _selected; }
    static void Select(const Brand& brand) { _selected = brand; }

    template <class V> void Members(V& v) {
        v("Name", Name);
        v("ProductName", ProductName);
        v("PhoneProductName", PhoneProductName);
        v("PackageName", PackageName);
        v("PhonePackageName", PhonePackageName);
        v("Logo", Logo);
        v("Watermark", Watermark);
        v("IntroVideo", IntroVideo);
        v("FirebaseProjectID", FirebaseProjectID);
        v("FirebaseWebApiKey", FirebaseWebApiKey);
        v("BrandId", BrandId);
    }

private:
    static void Unselect() { _selected = {}; }
    static Brand _selected;
    static const ResetRegistry::Entry _reset;
};

inline Brand Brand::_selected;
inline const ResetRegistry::Entry Brand::_reset{&Brand::Unselect};

}  // namespace lv

LV_JSON_EXTERN(lv::Brand);
