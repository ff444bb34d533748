#pragma once
// The UI model: retained rectangles, canvases, graphics, controls, layouts, pointer events.
// Everything is plain engine objects and components; the renderer only reads them.
//
// Building a screen element
//   Canvas* canvas = Ui::CreateCanvas("Canvas");                 // screen space
//   canvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
//   canvas->SetReferenceResolution({1080, 1920});                // phone layout units
//   Object* button = Ui::Create("LoginButton", canvas->GetObject());  // adds a RectTransform
//   auto* rt = button->GetComponent<RectTransform>();
//   rt->SetAnchors({0.5f, 0}, {0.5f, 0}); rt->SetPivot({0.5f, 0});
//   rt->SetAnchoredPosition({0, 120}); rt->SetSizeDelta({600, 140});
//   auto* image = button->AddComponent<Image>();                  // what catches the click
//   auto* b = button->AddComponent<Button>();
//   b->targetGraphic = image;                                     // tinted by state when drawn
//   b->onClick.AddListener([] { ... });
//   Object* label = Ui::Create("Text", button);
//   label->GetComponent<RectTransform>()->Stretch();
//   auto* t = label->AddComponent<Text>(); t->SetText("Login"); t->raycastTarget = false;
// World-space panels (headset): Ui::CreateCanvas("Panel", RenderMode::WorldSpace), size in
// layout units through the canvas RectTransform's SetSizeDelta, placed and scaled by the
// object's localPosition / localRotation / localScale (e.g. 0.001: 1000 units = 1 m). The
// viewer looks along the canvas's +z (rays from behind do not hit it); tell the event system
// where the eye is with EventSystem::SetViewer so that Ui::Click aims from there.
// Place UI children through their RectTransform: the layout pass writes their x and y into
// localPosition (z, rotation and scale are yours, e.g. for appear animations).
//
// Clicking and typing, as a user (tests, the automation driver)
//   ClickResult r = Ui::Click(button);   // aims at its centre, goes through the raycast
//   r.reached                            // false when something covers it (a pop-up blocker)
//   r.hit / r.clicked                    // what was hit and whose click handler ran
//   Ui::Type(emailField, "a@b.c");       // click, type, Enter
// A non-interactable button is reached but does nothing. Real pointers are fed with
// EventSystem::SetPointer(id, PointerState{...}) and processed in each frame's input phase.
//
// Reading what a user sees
//   Ui::VisibleText(obj)  // its text, or the first visible text below it; "" when hidden
//   Ui::IsVisible(obj)    // active and not faded out
//
// Layout: rectangles are computed on demand and are always current. Layout groups and
// fitters run in the layout phase of each frame, only for canvases that changed; call
// Ui::ForceLayout() to bring them up to date at once ("bring the layout up to date now").
// Values with side effects are Set* calls; plain fields (colours, flags) are just fields.
// Your own layout controllers / elements derive from UiBehaviour (and call its OnEnable /
// OnDisable when overriding them) so that the walks find them; pointer handlers only need
// the interfaces of PointerEvents.h.
//
// Drawing: CollectDrawList(rootCanvas, items) gives every graphic back to front with its
// fade-group alpha, mask clip, sorting order, rectangle, canvas transform and state tint.
#include <string>
#include <string_view>

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace lv {

struct ClickResult {
    // The click landed on the intended object (or on a part of it, such as its label,
    // or on the control that contains it).
    bool reached = false;
    Handle<Object> hit;      // what the pointer hit (null: nothing)
    Handle<Object> clicked;  // the object whose click handler ran (null: none)
    explicit operator bool() const { return reached; }
};

class Ui {
public:
    // A UI object (with its RectTransform) as the last child of `parent`.
    static Object* Create(std::string name, Object* parent = nullptr);
    // A root object with a canvas (screen space unless told otherwise).
    static Canvas* CreateCanvas(std::string name, RenderMode mode = RenderMode::ScreenSpaceOverlay);
    // The object's RectTransform, added when missing.
    static RectTransform* RectOf(Object* obj);

    // A user's click (a tap) aimed at the centre of the element: screen-space canvases get
    // a screen point, world-space ones a ray from the viewer (or from straight in front)
    // through the element's world centre. Enter, down, up, click and exit go through the
    // raycast, so an element covered by another one does not get the click.
    static ClickResult Click(Object* target);
    static ClickResult ClickAt(Vec2 screenPoint);
    static ClickResult ClickRay(Vec3 origin, Vec3 direction);
    // Where Click aims for this element (false when it is not on an active canvas).
    static bool AimAt(Object* target, PointerState& out);

    // Clicks a text field and types into it as a user would (after what it holds), then
    // submits (Enter) when asked; false when the click does not reach the field or it takes
    // no typing.
    static bool Type(Object* field, std::string_view text, bool submit = true);

    // The pointer's position in `rt`'s local space (a screen point on a screen-space canvas,
    // a ray on a world-space one); false when it does not apply.
    static bool PointerToLocal(const PointerEventData& e, const RectTransform* rt, Vec2& local);

    // The text a user sees on the object: its own text when active, enabled and not fully
    // transparent; else (unless `ownOnly`) the first non-empty such text below it (depth
    // first); else empty.
    static std::string VisibleText(const Object* obj, bool ownOnly = false);
    // Active in the hierarchy and not faded out by a fade group or its own colour.
    static bool IsVisible(const Object* obj);

    // Runs the layout of every canvas now (tests, the driver, "bring the layout up to date").
    static void ForceLayout();
    // Runs the layout of the dirty canvases (the layout phase calls it).
    static void RunLayout();
    // Installs the input- and layout-phase handlers if they are missing (Engine::Reset drops
    // them; the next canvas or pointer puts them back).
    static void EnsureInstalled();

    static void SetScreenSize(Vec2 pixels) { Canvas::SetScreenSize(pixels); }
    static Vec2 ScreenSize() { return Canvas::ScreenSize(); }
};

}  // namespace lv
