#pragma once
namespace lv {

// The app-wide object (services that live for the whole run), the loading overlay and
// the bootstrap that loads the start scene.
void BuildBootScene();

}  // namespace lv
