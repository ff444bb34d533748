#pragma once
// The start scene: the start screen with its panels (intro, disclaimer, login menu) on a
// world-space panel ahead of the viewer on the headset or a screen canvas on phones. Until
// the app-wide object carries them, it also makes the sign-in service and the connectivity
// checker (persistent, made once per run) and registers the offline-mode pop-up template.
namespace lv {

class Object;

inline constexpr const char* kOfflineModePopup = "OfflineModePopup";

void BuildStartScene();
void RegisterOfflineModePopupTemplate();
// The sign-in service and the connectivity checker (with the offline-mode pop-up) on the
// app-wide object; once the boot scene calls this, the start scene makes neither.
void BuildSignInAndConnectivity(Object* app);

}  // namespace lv
