#pragma once
// The build's brand, form factor and themes. The app's main fixes them for the run
// (LoadBrand from --brand, SetFormFactor from --form-factor); the layout puts one manager on
// the app-wide object with those values. When the manager is created, and on every change
// of the active scene, it publishes them (SelectedBrand, IsVR, CurrentUIConfig) and pushes
// the brand into the themed and branded elements.
#include <string>
#include <string_view>
#include <vector>

#include "data/Brand.h"
#include "platform/engine/Component.h"
#include "platform/engine/ResetRegistry.h"
#include "shell/UiConfiguration.h"

namespace lv {

struct SceneInfo;

// What one brand file gives a build: the brand and its theme for each form factor.
struct BrandSetup {
    lv::Brand brand;
    UIConfig mobileUiConfig;
    UIConfig vrUiConfig;
};

class BrandManager : public Component {
public:
    // --- The build (set once by the app's main, before the boot scene) ---

    // Headset build (true) or phone build; also published at once, so that services
    // created before the manager see it.
    static void SetFormFactor(bool isVR);
    static bool BuildIsVR() { return _buildVR; }

    // Reads assets/brands/<id>.json, the two themes it names ("VrTheme", "MobileTheme":
    // assets/themes/<name>.json) and its logo and watermark. False, with the reason in
    // `error` and the build's brand unchanged, when the id is unknown or a file is broken.
    static bool LoadBrand(std::string_view id, std::string* error = nullptr);
    static bool ReadBrand(std::string_view id, BrandSetup& out, std::string* error = nullptr);
    // Ids of the brand files in the assets folder, sorted.
    static std::vector<std::string> AvailableBrands();
    // The brand chosen by LoadBrand (empty before).
    static const BrandSetup& Build() { return _build; }

    // --- Published values, read everywhere (empty, false, empty until a manager starts) ---
    static const lv::Brand& SelectedBrand() { return lv::Brand::Selected(); }
    static bool IsVR() { return _isVR; }
    static const UIConfig& CurrentUIConfig() { return _currentUIConfig; }

    // --- This manager (set in the layout) ---
    lv::Brand _brand;
    bool _vr = false;
    UIConfig _mobileUiConfig;
    UIConfig _vrUiConfig;

    // Takes the build's brand, themes and form factor.
    void UseBuild();
    const lv::Brand& GetBrand() const { return _brand; }
    bool VR() const { return _vr; }

    void SetStaticVaribales();
    // Publishes, themes every UI_Text and UI_Image of the loaded scenes (active or not) and
    // brands every IBranded of the active scene.
    void ApplyBranding();

    // Forgets the build and the published values (tests that choose another build).
    static void ResetForTests();
    // Forgets the published values; the build's form factor stays published, as
    // SetFormFactor left it (Engine::Reset runs it: the build is the run's configuration).
    static void Unpublish();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnActiveSceneChanged(SceneInfo previous, SceneInfo current);

    static inline BrandSetup _build;
    static inline bool _buildVR = true;
    static inline bool _formFactorSet = false;
    static inline bool _isVR = false;
    static inline UIConfig _currentUIConfig;
    static inline const ResetRegistry::Entry _reset{&Unpublish};
};

}  // namespace lv
