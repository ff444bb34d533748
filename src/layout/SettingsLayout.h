#pragma once
// The settings and tutorial screens of the main scene, and the laying-down pop-up's template.
// Object paths below the panel they fill:
//   settings  Account/User, Account/UserButton; headset: ViewMode/{FreeLook,LayingDown,
//             MovieTheater}, GazeAutoClick, SosMode (its container) /Switch; phone: ExitButton
//   tutorial  Screen/Picture (the video's picture)
//   pop-up    "LayingDownPopup": Panel/{Description, DontShow, Buttons/DoneButton}
namespace lv {

class MainConfig;
class Object;
class TabController;

inline constexpr const char* kLayingDownPopupTemplate = "LayingDownPopup";

void RegisterLayingDownPopupTemplate();
// `top`: room the panel's own title takes at its top.
MainConfig* BuildSettingsScreen(Object* panel, float top, bool vr);
// Headset (`tabs` given) or phone tutorial.
void BuildTutorialScreen(Object* panel, float top, TabController* tabs);

}  // namespace lv
