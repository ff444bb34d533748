#pragma once
namespace lv {

class Object;

// On the app-wide object: the click and back events and the player: the editor, headset and
// phone camera rigs, of which the player controller keeps the one of this device on.
// Returns the player object.
Object* BuildPlayerRig(Object* app);

// The back chain of the menu scene (an open pop-up closes, else the screen's OnBack, else the
// main pop-up). Scenes with back handling of their own (start, video, interactive) go
// without it. Build it after the pop-up templates are registered.
Object* BuildBackController(Object* parent);

}  // namespace lv
