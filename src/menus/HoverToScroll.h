#pragma once
// While the pointer rests on the element, its scroll view moves on by ScrollSpeed units a
// second in the direction (a gaze user scrolls by looking at an arrow); leaving the element
// or hiding it stops the movement. The content stays within the scroll view's limits.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/PointerEvents.h"

namespace lv {

class ScrollRect;

class HoverToScroll : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    enum class Direction { Up, Down, Left, Right };
    static constexpr float ScrollSpeed = 1000;

    Handle<ScrollRect> scroll;
    Direction direction = Direction::Down;

    bool Hovered() const { return _hovered; }
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    bool _hovered = false;
};

}  // namespace lv
