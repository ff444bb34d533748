#pragma once
namespace lv {

class Object;

// On the app-wide object: the input services (click and back events, the back chain with the
// main pop-up) and the player: the editor, headset and phone camera rigs, of which the
// player controller keeps the one of this device on. Build it after the pop-ups (the back
// chain takes the registered main pop-up template). Returns the player object.
Object* BuildPlayerRig(Object* app);

}  // namespace lv
