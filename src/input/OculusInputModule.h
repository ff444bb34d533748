#pragma once
// The app's pointer module on top of the headset SDK's: what the gaze is on, and clicking
// an object as the pointer would.
#include "platform/xr/XrPointerInputModule.h"

namespace lv {

class OculusInputModule : public XrPointerInputModule {
public:
    // The element under the pointer that handles a pointer-down, else the one that handles
    // a click, else null.
    Object* Hovered() const;
    // A full press on `obj`: pointer-down to the first handler from it up its parents, up to
    // the same one, then a click to the first click handler up the parents. False when
    // nothing took any of them.
    bool ClickOn(Object* obj);
};

}  // namespace lv
