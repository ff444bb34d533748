#pragma once
namespace lv {
class Object;
// On the app-wide object: the headset's interface sounds (highlight, click, pop-up), from
// the "SFX/" clips of the media folder.
void BuildInterfaceSounds(Object* app);
}  // namespace lv
