/*
 * Loads a brand from the assets folder and applies it to the running scenes. ReadBrand checks the
 * brand file, both themes and both images; LoadBrand keeps the result as the build's setup, and
 * UseBuild copies that into a component. The component publishes its copy through static state in
 * Awake, then brands texts, images and other IBranded elements, and repeats this on every change
 * of the active scene. UseBuild therefore has to come before Awake for the first pass to show the
 * loaded brand.
 */
#include "shell/BrandManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/fs/Paths.h"
#include "platform/json/Json.h"
#include "shell/IBranded.h"
#include "shell/UI_Image.h"
#include "shell/UI_Text.h"

namespace lv {

namespace fs = std::filesystem;

namespace {

// The theme files a brand file names, beside its Brand fields.
struct BrandThemes {
    std::string VrTheme;
    std::string MobileTheme;
    template <class V> void Members(V& v) {
        v("VrTheme", VrTheme);
        v("MobileTheme", MobileTheme);
    }
};

// Ids and theme names become file names: letters, digits, '-' and '_' only, so that a
// command-line value cannot point outside the assets folder.
bool IsPlainName(std::string_view name) {
    // The dot is excluded too, so neither ".." nor a name with its own extension passes. The
    // caller adds ".json".
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return static_cast<bool>(in) || in.eof();
}

// Always returns false, so a check can report and leave in one statement; a null error pointer
// just discards the text.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

std::string KnownBrands() {
    std::string list;
    for (const auto& id : BrandManager::AvailableBrands()) list += (list.empty() ? "" : ", ") + id;
    return list.empty() ? "none" : list;
}

// Writes to out only after the theme has been parsed and Missing has found nothing absent, so a
// failure leaves out as it was.
bool ReadTheme(std::string_view brandId, const char* key, const std::string& name, UIConfig& out,
               std::string* error) {
    const std::string prefix = "brand '" + std::string(brandId) + "': ";
    if (!IsPlainName(name)) return Fail(error, prefix + key + " must name a file of assets/themes");
    const fs::path path = Paths::MediaDir() / "themes" / (name + ".json");
    std::string text;
    if (!ReadFile(path, text)) return Fail(error, prefix + "cannot read theme " + path.string());
    auto theme = json::Read<UIConfig>(text);
    if (!theme) return Fail(error, prefix + "theme " + path.string() + " is not a valid theme");
    if (auto missing = theme->Missing(); !missing.empty())
        return Fail(error, prefix + "theme " + path.string() + ": " + missing);
    out = std::move(*theme);
    return true;
}

// Unlike ReadTheme, this assigns out before checking it, so a failed load leaves a null texture
// there. ReadBrand passes fields of a local setup, which it discards on failure.
bool LoadImage(std::string_view brandId, const char* field, const std::string& relative, TexturePtr& out,
               std::string* error) {
    const std::string prefix = "brand '" + std::string(brandId) + "': ";
    if (relative.empty()) return Fail(error, prefix + field + " is not set");
    const fs::path path = Paths::MediaDir() / relative;
    out = Texture::Load(path.string());
    if (!out) return Fail(error, prefix + field + " " + path.string() + " is not a readable PNG or JPEG");
    return true;
}

}  // namespace

// Sets _isVR right away as well, so the form factor is known before any component has published
// its own.
void BrandManager::SetFormFactor(bool isVR) {
    _buildVR = isVR;
    _formFactorSet = true;
    _isVR = isVR;
}

std::vector<std::string> BrandManager::AvailableBrands() {
    std::vector<std::string> ids;
    std::error_code ec;
    // With the error code overload a missing folder gives an empty list instead of an exception,
    // and KnownBrands then says "none".
    for (const auto& e : fs::directory_iterator(Paths::MediaDir() / "brands", ec)) {
        if (e.path().extension() != ".json") continue;
        // Only the last extension is removed: "a.b.json" gives "a.b", which the name check skips,
        // so listed ids are ones ReadBrand accepts by name.
        std::string id = e.path().stem().string();
        if (IsPlainName(id)) ids.push_back(std::move(id));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool BrandManager::ReadBrand(std::string_view id, BrandSetup& out, std::string* error) {
    if (!IsPlainName(id))
        return Fail(error, "unknown brand '" + std::string(id) + "' (brand ids use letters, digits, '-' and '_'; known: " +
                               KnownBrands() + ")");
    const fs::path path = Paths::MediaDir() / "brands" / (std::string(id) + ".json");
    std::string text;
    if (!fs::is_regular_file(path) || !ReadFile(path, text))
        return Fail(error, "unknown brand '" + std::string(id) + "': no " + path.string() + " (known: " + KnownBrands() + ")");

    BrandSetup setup;
    // Brand fields and theme names share one file, so the same text is read twice into two types.
    auto brand = json::Read<lv::Brand>(text);
    auto themes = json::Read<BrandThemes>(text);
    if (!brand || !themes) return Fail(error, "brand '" + std::string(id) + "': " + path.string() + " is not a valid brand file");
    setup.brand = std::move(*brand);
    // The chain stops at the first failure, so error describes that one. The images come after the
    // brand is moved into setup because their paths are read from it.
    if (!ReadTheme(id, "VrTheme", themes->VrTheme, setup.vrUiConfig, error) ||
        !ReadTheme(id, "MobileTheme", themes->MobileTheme, setup.mobileUiConfig, error) ||
        !LoadImage(id, "Logo", setup.brand.Logo, setup.brand.LogoTexture, error) ||
        !LoadImage(id, "Watermark", setup.brand.Watermark, setup.brand.WatermarkTexture, error))
        return false;
    out = std::move(setup);
    return true;
}

bool BrandManager::LoadBrand(std::string_view id, std::string* error) {
    BrandSetup setup;
    if (!ReadBrand(id, setup, error)) return false;
    // Replaced only after a full read, so a failed load keeps the previous build setup.
    _build = std::move(setup);
    return true;
}

void BrandManager::ResetForTests() {
    _build = {};
    _buildVR = true;
    // Must precede Unpublish, which reads it: with the flag cleared, _isVR becomes false although
    // _buildVR is back to true.
    _formFactorSet = false;
    Unpublish();
}

void BrandManager::Unpublish() {
    lv::Brand::Select({});
    _isVR = _formFactorSet && _buildVR;
    _currentUIConfig = {};
}

void BrandManager::UseBuild() {
    _brand = _build.brand;
    _mobileUiConfig = _build.mobileUiConfig;
    _vrUiConfig = _build.vrUiConfig;
    _vr = _buildVR;
}

// Makes this component's brand, form factor and matching theme the ones that static callers see.
void BrandManager::SetStaticVaribales() {
    lv::Brand::Select(_brand);
    _isVR = _vr;
    _currentUIConfig = _vr ? _vrUiConfig : _mobileUiConfig;
}

void BrandManager::Awake() {
    // Published before ApplyBranding calls any element; the later repeat there covers scene
    // changes, after which the statics may hold something else.
    SetStaticVaribales();
    SceneManager::activeSceneChanged.Add(this, &BrandManager::OnActiveSceneChanged);
    ApplyBranding();
}

void BrandManager::OnDestroy() { SceneManager::activeSceneChanged.Remove(this, &BrandManager::OnActiveSceneChanged); }

void BrandManager::OnActiveSceneChanged(SceneInfo, SceneInfo) { ApplyBranding(); }

void BrandManager::ApplyBranding() {
    SetStaticVaribales();
    // Every scene in memory: the active one and the objects that persist across loads.
    SceneData* loaded[] = {&SceneManager::ActiveSceneData(), &SceneManager::PersistentScene()};
    for (SceneData* scene : loaded)
        for (UI_Text* t : FindAllComponents<UI_Text>(scene)) t->Brand(_brand);
    for (SceneData* scene : loaded)
        for (UI_Image* i : FindAllComponents<UI_Image>(scene)) i->Brand(_brand);
    // Collected first: showing or hiding an element runs its handlers, which may change the tree.
    std::vector<IBranded*> branded;
    for (IBranded* b : FindAllComponents<IBranded>()) branded.push_back(b);
    // These run after texts and images, so their handlers find those already branded.
    for (IBranded* b : branded) b->Brand(_brand);
}

}  // namespace lv
