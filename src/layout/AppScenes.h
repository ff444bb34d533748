#pragma once
// The scenes of the build, in build order: 0 "boot" (the app-wide object and the bootstrap),
// then the four scenes of the scene switcher.
namespace lv {

void RegisterAppScenes();

}  // namespace lv
