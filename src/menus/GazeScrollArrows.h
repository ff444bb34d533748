#pragma once
// Arrows at the two ends of a scroll view for a user who points with the head (gaze, with or
// without a controller in hand): each shows while the head gaze is the pointer and there is
// more of the content its way. Resting on an arrow scrolls (HoverToScroll on the arrow), so a
// gaze user, who cannot drag, reaches the whole list.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace lv {

class Object;
class ScrollRect;

class GazeScrollArrows : public Component {
public:
    Handle<ScrollRect> scroll;
    Handle<Object> up, down;

    // Whether the head gaze points this frame (the app's pointer choice).
    static bool GazePoints();

protected:
    void LateUpdate() override;
};

}  // namespace lv
