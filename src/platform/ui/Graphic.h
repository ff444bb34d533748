#pragma once
// Base of everything drawn: a colour and whether it catches pointer rays.
#include "platform/ui/UiBehaviour.h"
#include "platform/engine/Math.h"

namespace lv {

class Canvas;
class RectTransform;

class Graphic : public UiBehaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* GetRectTransform() const;
    Canvas* GetCanvas() const;
    // Colour alpha times the alpha of the fade groups above.
    float EffectiveAlpha() const;
    // Active, enabled, and neither it nor its groups fully transparent.
    bool IsVisible() const;
    // Whether it draws nothing now, whatever its colour (a picture whose texture has not come).
    virtual bool NothingToDraw() const { return false; }

protected:
    void Awake() override;
};

}  // namespace lv
