#pragma once
// Base of the controls the user operates. A control reacts only while it is interactable:
// its own flag, every fade group above, active and enabled. It tracks hover and press for
// the renderer's tint.
#include "platform/ui/UiBehaviour.h"
#include "platform/engine/Handle.h"
#include "platform/ui/PointerEvents.h"

namespace lv {

class Graphic;

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
// Moving the selection between controls with keys or a controller pad. There is no such
// movement here (the pointer does everything), so every mode behaves as None; layouts that
// switch it off say so explicitly.
enum class Navigation { None, Automatic, Horizontal, Vertical };

struct ColorBlock {
    Color normal = Color::White();
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};

    // A layer that is hidden at rest and shows at these opacities on hover and press (the
    // target keeps its own colour).
    static ColorBlock Overlay(float hoverAlpha, float pressAlpha) {
        return {Color{1, 1, 1, 0}, Color{1, 1, 1, hoverAlpha}, Color{1, 1, 1, pressAlpha}, Color{1, 1, 1, 0}};
    }
};

class Selectable : public UiBehaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    bool interactable = true;
    Navigation navigation = Navigation::Automatic;
    // The graphic the renderer tints with `colors` by state (may be null).
    Handle<Graphic> targetGraphic;
    ColorBlock colors;
    // Seconds the tint takes to blend from one state's colour into the next (0: at once).
    float fadeDuration = 0;
    // Opacity of everything the control draws (its graphics and those below it) while its
    // own `interactable` is off: 1 leaves the look of a switched-off control to `colors`.
    float disabledAlpha = 1;

    bool IsInteractable() const;
    SelectionState CurrentState() const;
    // The state's colour, blended in over `fadeDuration` after a change between normal,
    // highlighted and pressed (the pointer's changes blend from the moment they happen);
    // becoming disabled or enabled shows at once.
    Color TintColor() const;
    bool IsHovered() const { return _hovered; }
    bool IsPressed() const { return _pressed; }

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void OnDisable() override;  // derived overrides call it (and UiBehaviour::OnEnable from OnEnable)

private:
    void SetPointerFlag(bool& flag, bool value);
    bool _hovered = false;
    bool _pressed = false;
    // The blend under way: the colour it started from, the state it heads to, and when.
    mutable Color _fadeFrom = Color::White();
    mutable SelectionState _fadeTo = SelectionState::Normal;
    mutable double _fadeStart = 0;
    mutable bool _fadeSeen = false;
};

}  // namespace lv
