#pragma once
// Pointer events and the interfaces that receive them. A component receives an event by
// deriving from the matching interface. Down, up, click, drag and scroll go to the first
// object that handles them, from the object under the pointer up its parents; enter and
// exit go to every object that the pointer starts or stops being over (the hit object and
// its parents up to the one it was already over).
#include <cstdint>
#include <string>

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace lv {

class Object;
class Canvas;
class Graphic;

// Kept by pointers from frame to frame: the references are liveness-checked.
struct RaycastHit {
    Handle<Object> object;        // the object of the graphic hit
    Handle<Graphic> graphic;
    Handle<Canvas> canvas;        // its root canvas
    Vec2 canvasPoint{};           // in canvas coordinates
    Vec3 worldPoint{};            // world space (screen pixels for screen-space canvases)
    float distance = 0;           // along the ray (0 for screen points)
};

struct PointerEventData {
    int pointerId = 0;
    // Screen pointers: position in pixels (origin lower-left). Ray pointers: a world ray.
    bool isRay = false;
    Vec2 position{};
    Vec2 delta{};
    Vec2 pressPosition{};
    Vec3 rayOrigin{}, rayDirection{0, 0, 1};
    Vec3 pressRayDirection{0, 0, 1};
    Vec2 scrollDelta{};
    RaycastHit current;    // what the pointer is over now
    RaycastHit press;      // what it was over when pressed
    Handle<Object> pointerEnter;   // the object it is over
    Handle<Object> pointerPress;   // the object that took the press (or the click handler)
    Handle<Object> rawPointerPress;
    Handle<Object> pointerDrag;    // the object that takes the drag
    Handle<Object> clicked;        // the object whose click handler ran on the last release
    bool eligibleForClick = false;
    bool dragging = false;
    bool used = false;
    int clickCount = 0;
    void Use() { used = true; }
};

struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData& e) = 0; };

// The selected object (a text field being edited) hears when it gains and loses selection.
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

// Keyboard input for the selected object (the text field being edited): typed text, or one
// editing key (held keys repeat).
enum class EditKey : uint8_t { None, Backspace, Delete, Left, Right, Home, End, Enter, Tab };
struct KeyboardEvent {
    std::string text;  // UTF-8; empty for an editing key
    EditKey key = EditKey::None;
    bool shift = false;
};
struct IKeyboardHandler {
    virtual ~IKeyboardHandler() = default;
    virtual void OnKeyboard(const KeyboardEvent& e) = 0;
};

}  // namespace lv
