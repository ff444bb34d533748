#pragma once
namespace lv {
class Object;
// On the app-wide object: the media controllers, the scenic player, the view state and the
// screens they drive (sphere, flat screen, watermark, covering shells, movie-theatre window).
void BuildPlaybackServices(Object* app);
// The video scene: its controller and both control panels (headset and phone).
void BuildVideoScene();
}  // namespace lv
