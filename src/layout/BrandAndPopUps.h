#pragma once
namespace lv {

class Object;

// On the app-wide object: the brand manager with the build's brand, and the pop-up service
// with its two layers (a world-space panel ahead of the viewer on the headset, a screen
// overlay on phones), both closed; registers the pop-up templates.
void BuildBrandAndPopUps(Object* app);

}  // namespace lv
