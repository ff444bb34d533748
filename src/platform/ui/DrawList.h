#pragma once
// The graphics of a root canvas in drawing order (back to front), with what the fade groups
// and masks above them say. The renderer draws from it; the raycast searches it.
#include <vector>

#include "platform/engine/Math.h"

namespace lv {

class Canvas;
class Graphic;

struct DrawItem {
    Graphic* graphic = nullptr;
    float groupAlpha = 1;         // product of the fade groups above
    bool blocksRaycasts = true;   // what the fade groups above say
    bool clipped = false;         // a mask is above: draw only inside `clip`
    Rect clip{};                  // canvas coordinates
    int sortingOrder = 0;         // nested canvases may override their root's
};

// Appends the enabled graphics of active objects under `root`; sort stably by sortingOrder to draw.
void CollectDrawList(Canvas* root, std::vector<DrawItem>& out);

}  // namespace lv
