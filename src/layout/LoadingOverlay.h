#pragma once
namespace lv {

class Object;

// The loading overlay with its headset canvas (in front of the viewer) and its phone
// canvas (over the screen), under `parent`.
void BuildLoadingOverlay(Object* parent);

}  // namespace lv
