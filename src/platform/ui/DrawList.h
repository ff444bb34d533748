#pragma once
// The graphics of a root canvas in drawing order (back to front), with what the fade groups
// and masks above them say. The renderer draws from it; the raycast searches it.
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/RectTransform.h"

namespace lv {

class Canvas;
class Graphic;

struct DrawItem {
    Graphic* graphic = nullptr;
    float groupAlpha = 1;         // product of the fade groups above
    bool blocksRaycasts = true;   // what the fade groups above say
    bool clipped = false;         // a mask is above: draw only inside `clip`
    Rect clip{};                  // canvas coordinates
    float clipRadius = 0;         // rounded corners of the clip (canvas units)
    int sortingOrder = 0;         // nested canvases may override their root's
    lv::Rect rect{};              // the graphic's rectangle in its local space
    CanvasTransform transform;    // its local space → canvas coordinates
    Color tint = Color::White();  // the state colour of the control (here or above) whose target it is
};

// Appends the enabled graphics of active objects under `root`; sort stably by sortingOrder to
// draw. One walk, linear in the number of objects.
void CollectDrawList(Canvas* root, std::vector<DrawItem>& out);

}  // namespace lv
