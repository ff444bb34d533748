#pragma once
// Fades the element in when shown: its fade group's opacity, else the alpha of its image or
// text (their colour kept), from 0 to the initial value.
#include "menus/AppearAnimation.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace lv {

class CanvasGroup;
class Graphic;

class ui_canvasGroup_opacityOnAppear : public AppearAnimation {
public:
    float originalAlpha = 1;
    Color originalColor;

protected:
    void Capture() override;
    void SetStart() override;
    void SetAt(float t) override;

private:
    Handle<CanvasGroup> _group;
    Handle<Graphic> _graphic;
};

}  // namespace lv
