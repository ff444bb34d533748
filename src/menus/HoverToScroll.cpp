/*
 * Moves the scroll view's content each frame while the pointer is over the element. The pointer
 * events only set a flag; Update does the moving and then pulls the position back within the ends.
 */
#include "menus/HoverToScroll.h"

#include "platform/engine/Time.h"
#include "platform/ui/ScrollRect.h"

namespace lv {

void HoverToScroll::OnPointerEnter(PointerEventData&) { _hovered = true; }
void HoverToScroll::OnPointerExit(PointerEventData&) { _hovered = false; }
// An element hidden under the pointer may get no exit event and would scroll on when shown again.
void HoverToScroll::OnDisable() { _hovered = false; }

void HoverToScroll::Update() {
    ScrollRect* s = scroll.Get();
    if (!_hovered || !s) return;
    // Scaled by the frame time to keep the speed steady: a frame of 0.02 seconds moves 20 units.
    const float step = ScrollSpeed * Time::DeltaTime();
    Vec2 move{};
    switch (direction) {
        case Direction::Up: move = {0, -step}; break;     // the content goes down: what is above shows
        case Direction::Down: move = {0, step}; break;
        case Direction::Left: move = {step, 0}; break;
        case Direction::Right: move = {-step, 0}; break;
    }
    s->SetContentPosition(s->ContentPosition() + move);
    // Kept within the ends.
    const Vec2 now = s->NormalizedPosition();
    auto clamp01 = [](float v) { return v < 0 ? 0.f : v > 1 ? 1.f : v; };
    if (now.x != clamp01(now.x) || now.y != clamp01(now.y)) s->SetNormalizedPosition({clamp01(now.x), clamp01(now.y)});
}

}  // namespace lv
