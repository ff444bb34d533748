#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging or the wheel.
// Positions are normalized per axis: 0 shows the bottom (left) end of the content, 1 the
// top (right) end. Clamped and elastic movement keep the content covering the viewport
// (elastic settles at once here: there is no rubber-band animation).
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Component.h"
#include "platform/ui/PointerEvents.h"

namespace lv {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Handle<RectTransform> content;
    // The visible area (this object's rectangle when null); usually carries a RectMask.
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Layout units per wheel step.
    float scrollSensitivity = 40;
    // Raised with the normalized position whenever the content moves.
    Listeners<Vec2> onValueChanged;

    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    // Shows the top of the content.
    void ScrollToTop() { SetVerticalNormalizedPosition(1); }

    RectTransform* ViewRect() const;
    // The viewport's rectangle in canvas coordinates.
    lv::Rect ViewportRect() const;
    // Content position (its anchored position).
    Vec2 ContentPosition() const;
    void SetContentPosition(Vec2 p);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    struct Bounds { Vec2 min, max; };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    void SetNormalizedAxis(int axis, float v);
    // Moves the content to `target` (enabled axes only), kept inside the limits.
    void MoveContent(Vec2 target);
    Vec2 ClampOffset(Vec2 target) const;

    Vec2 _dragStartPointer{}, _dragStartContent{};
    bool _dragging = false;
};

}  // namespace lv
