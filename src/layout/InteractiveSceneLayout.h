#pragma once
namespace lv {

// The interactive scene. Its experiences arrive with later work; what is there already is
// the headset's pointer rule of the scene: hidden, except while a pop-up is open.
void BuildInteractiveScene();

}  // namespace lv
