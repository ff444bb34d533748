#pragma once
// Pointer input for the UI: raycasts, and per-pointer processing into enter, exit, down,
// up, click, drag and scroll events. Pointers are fed by the input layer (screen points
// for phones, rays for the headset) and processed once per frame in the input phase.
#include <functional>
#include <optional>

#include "platform/ui/PointerEvents.h"

namespace lv {

struct PointerState {
    bool isRay = false;
    Vec2 position{};                        // screen pixels, origin lower-left
    Vec3 origin{}, direction{0, 0, 1};      // world ray
    bool pressed = false;
    Vec2 scroll{};                          // wheel movement this frame
    // A finger: it leaves everything it was over when lifted.
    bool isTouch = false;
};

class EventSystem {
public:
    // The topmost raycast target under a screen point on screen-space canvases: the highest
    // sorting order, then the later root canvas, then the later graphic in drawing order.
    static std::optional<RaycastHit> Raycast(Vec2 screenPoint);
    // The first raycast target along a ray on world-space canvases (nearest canvas; within
    // one canvas the graphic drawn on top).
    static std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction);
    static std::optional<RaycastHit> Raycast(const PointerState& state);

    // The state of a pointer from now on; it is processed in the next frame's input phase.
    static void SetPointer(int id, const PointerState& state);
    // Forgets a pointer (it leaves what it was over at once).
    static void RemovePointer(int id);
    // Processes every pointer once (the input phase calls it).
    static void Process();
    // A wheel turned over a point without a pointer there (a phone's mouse with no finger
    // down): the scroll handler under it gets it now.
    static void Scroll(const PointerState& at);
    // Processes one pointer with the given state now.
    static void ProcessPointer(int id, const PointerState& state);
    static Object* PointerOver(int id);
    static const PointerEventData* Pointer(int id);
    // True when the pointer is over any raycast target.
    static bool IsPointerOverUi(int id);

    // Movement before a press turns into a drag: pixels for screen pointers, degrees for rays.
    static inline float dragThresholdPixels = 10;
    static inline float dragThresholdDegrees = 1;

    // The selected object (the text field being typed into).
    static Object* Selected();
    static void SetSelected(Object* obj);
    // Keyboard input for the selected object, fed early in the input phase, before the UI's
    // processing. It is delivered in this frame's processing, or, while a pointer's press or
    // release fed in this frame or shortly before has not been processed yet, once it has
    // (the input modules take a pointer up late in a frame, and a press and release within
    // one feed are a frame apart), so a click on a field followed at once by typing types
    // into it.
    static void QueueKeyboard(KeyboardEvent e);
    // A pointer's press or release was fed in this frame (the window's mouse or touch).
    static void NotePointerFed();

    // Where the viewer's eye is, for aiming rays at world-space elements (Ui::Click).
    static void SetViewer(std::function<Vec3()> eyePosition);
    static std::optional<Vec3> ViewerPosition();

    // Event delivery. Execute: to the handlers on `obj`; true when there was one.
    // ExecuteHierarchy: to the first object from `obj` up its parents that has a handler.
    template <class H> static bool Execute(Object* obj, PointerEventData& e, void (H::*fn)(PointerEventData&));
    template <class H> static Object* ExecuteHierarchy(Object* obj, PointerEventData& e, void (H::*fn)(PointerEventData&));
    template <class H> static Object* FindHandler(Object* obj);
    template <class H> static bool HasHandler(const Object* obj);

    // Drops every pointer and the selection (tests, engine reset).
    static void Reset();
};

}  // namespace lv

#include "platform/ui/EventSystem.inl"
