#pragma once
// The headset SDK's pointer input module: every frame it aims a UI pointer along its ray
// transform's forward (a hand anchor for the hand-held pointer, the centre eye for gaze),
// pressed while the primary pointer button is held, and puts the cursor where the ray meets
// the UI. The ray transform and cursor are handed over each frame by whoever drives it.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/ui/PointerEvents.h"

namespace lv {

class XrPointerInputModule : public Component {
public:
    static constexpr int kPointerId = 1;
    Handle<Object> rayTransform;
    Handle<Object> cursor;
    // Where the cursor floats when the ray meets no UI.
    float defaultCursorDistance = 3;

    void SetRay(Object* ray, Object* cursorObject) {
        rayTransform = ray;
        cursor = cursorObject;
    }
    // What the pointer is over (as of the last processed frame), or null.
    Object* PointerOver() const;
    const PointerEventData* PointerData() const;

    // Hands the event system this frame's ray and places the cursor.
    void Feed();

protected:
    void Awake() override;
    void LateUpdate() override { Feed(); }
    void OnDisable() override;
};

}  // namespace lv
