#pragma once
namespace lv {

// The interactive scene: the loader with its experience templates, the headset and phone
// control panels (previous and next chapter in place of the skips), the message shown when
// an experience cannot go on, and the headset's pointer rule (hidden except while a panel
// or a pop-up is open).
void BuildInteractiveScene();

}  // namespace lv
