#pragma once
namespace lv {
class Object;
class VideoControl;
// On the app-wide object: the media controllers, the scenic player, the view state and the
// screens they drive (sphere, flat screen, watermark, covering shells, movie-theatre window).
void BuildPlaybackServices(Object* app);
// A control panel (headset or phone); with `chapters` its skip buttons are the previous-
// and next-chapter buttons of an interactive experience.
VideoControl* BuildVideoControl(bool vr, bool chapters = false);
// The video scene: its controller and both control panels (headset and phone).
void BuildVideoScene();
}  // namespace lv
