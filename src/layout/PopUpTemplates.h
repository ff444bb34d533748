#pragma once
// The pop-up templates, registered under these names (Template::Find):
//   "DefaultPopUpVR", "DefaultPopUpMobile"  the ready-made message of each pop-up layer
//   "MainPopUp"                             the main menu pop-up, laid out for the build's
//                                           form factor when it is created
namespace lv {

inline constexpr const char* kDefaultPopUpVR = "DefaultPopUpVR";
inline constexpr const char* kDefaultPopUpMobile = "DefaultPopUpMobile";
inline constexpr const char* kMainPopUp = "MainPopUp";

void RegisterDefaultPopUpTemplates();
void RegisterMainPopUpTemplate();

}  // namespace lv
