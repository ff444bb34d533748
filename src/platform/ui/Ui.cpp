/*
 * Creates interface objects, drives them as a user would, and runs input and layout with the
 * engine's frame phases. The click functions build a PointerState and hand it to Tap, which sends
 * a press and a release through the EventSystem, the same entry point that other pointers can use.
 * Overlay canvases work with screen positions and all other modes with rays, a split that AimAt
 * and PointerToLocal both follow. Layout runs before aiming and before a tap, so that the
 * rectangles used are current.
 */
#include "platform/ui/Ui.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Text.h"

namespace lv {

namespace {
// Lives as long as the phase handlers: Engine::Reset drops them, and the pointers with them.
struct Registration {
    ~Registration() { EventSystem::Reset(); }
};
// A weak reference, so that it does not keep the registration alive itself. The pointer is never
// freed and so stays usable while other statics are destroyed at exit.
std::weak_ptr<Registration>& Installed() {
    static auto* w = new std::weak_ptr<Registration>;
    return *w;
}

// No other pointer may use this id, since Tap drives it and removes it at the end.
constexpr int kClickPointer = 0x7ffffff0;

bool Within(const Object* o, const Object* root) { return o && root && o->IsChildOf(root); }

ClickResult Tap(PointerState s, const Object* target) {
    // The user acts on what the last layout pass showed; make sure it ran.
    Ui::RunLayout();
    s.isTouch = true;
    s.pressed = true;
    EventSystem::ProcessPointer(kClickPointer, s);
    ClickResult r;
    // Judged at the press: the click may destroy what it lands on.
    Object* pressed = nullptr;
    if (auto* d = EventSystem::Pointer(kClickPointer)) {
        r.hit = d->current.object;
        pressed = d->pointerPress.Get();
    }
    Object* hit = r.hit.Get();
    // Aiming at a label inside a button also counts when the press lands elsewhere within that
    // button, as the button takes the press for both.
    const bool onTarget = target && (Within(hit, target) || (Within(target, pressed) && Within(hit, pressed)));
    s.pressed = false;
    EventSystem::ProcessPointer(kClickPointer, s);
    // Read before RemovePointer, which ends the pointer this data belongs to.
    if (auto* d = EventSystem::Pointer(kClickPointer)) r.clicked = d->clicked;
    EventSystem::RemovePointer(kClickPointer);
    // After the release `target` is only compared with null, never followed, as the click may have
    // destroyed it. Without a target, reaching means that something was clicked.
    r.reached = target ? onTarget : r.clicked.Raw() != nullptr;
    return r;
}
}  // namespace

Object* Ui::Create(std::string name, Object* parent) {
    Object* o = Object::Create(std::move(name), parent);
    o->AddComponent<RectTransform>();
    return o;
}

Canvas* Ui::CreateCanvas(std::string name, RenderMode mode) {
    Object* o = Create(std::move(name));
    auto* c = o->AddComponent<Canvas>();
    c->SetRenderMode(mode);
    return c;
}

RectTransform* Ui::RectOf(Object* obj) {
    if (!obj) return nullptr;
    if (auto* rt = RectTransform::Of(obj)) return rt;
    return obj->AddComponent<RectTransform>();
}

bool Ui::AimAt(Object* target, PointerState& out) {
    if (!target || !target->IsAlive() || !target->ActiveInHierarchy()) return false;
    RunLayout();
    auto* rt = target->GetComponent<RectTransform>();
    Canvas* root = rt ? rt->RootCanvas() : nullptr;
    if (!root || !root->IsActiveAndEnabled()) return false;
    out = PointerState{};
    if (root->GetRenderMode() == RenderMode::ScreenSpaceOverlay) {
        // Canvas units become screen units: a centre at (100, 50) with a scale factor of 2 gives
        // (200, 100). PointerToLocal divides by the same factor.
        out.position = rt->LocalToCanvas(rt->GetRect().center()) * root->ScaleFactor();
        return true;
    }
    const Vec3 centre = rt->WorldCenter();
    const Vec3 forward = root->GetObject()->Forward();
    // Without a known viewer, the ray starts 10 units behind the centre, against the canvas's
    // forward direction.
    const Vec3 eye = EventSystem::ViewerPosition().value_or(centre - forward * 10.f);
    Vec3 dir = (centre - eye).Normalized();
    // A viewer exactly at the centre gives no direction, so the canvas's own is used.
    if (dir == Vec3{}) dir = forward;
    out.isRay = true;
    out.origin = eye;
    out.direction = dir;
    return true;
}

// Aims at the centre of the target's rectangle, so something lying over that point takes the press
// and `reached` can be false.
ClickResult Ui::Click(Object* target) {
    PointerState s;
    if (!AimAt(target, s)) return {};
    return Tap(s, target);
}

ClickResult Ui::ClickAt(Vec2 screenPoint) {
    PointerState s;
    s.position = screenPoint;
    return Tap(s, nullptr);
}

ClickResult Ui::ClickRay(Vec3 origin, Vec3 direction) {
    PointerState s;
    s.isRay = true;
    s.origin = origin;
    s.direction = direction;
    return Tap(s, nullptr);
}

bool Ui::Type(Object* field, std::string_view text, bool submit) {
    auto* f = field ? field->GetComponent<InputField>() : nullptr;
    if (!f) return false;
    // Focus has to come from the click itself: a field that is covered or does not take focus is
    // left without any typing.
    if (!Click(field).reached || !f->IsFocused()) return false;
    f->SetCaretPosition(f->GetText().size());  // after what is there, wherever the click put the cursor
    f->TypeText(text);
    if (submit) f->Submit();
    return true;
}

bool Ui::PointerToLocal(const PointerEventData& e, const RectTransform* rt, Vec2& local) {
    Canvas* root = rt ? rt->RootCanvas() : nullptr;
    if (!root) return false;
    Vec2 p;
    if (root->GetRenderMode() == RenderMode::ScreenSpaceOverlay) {
        // The pointer must suit the canvas: a ray has no screen position to use here, and a screen
        // pointer has no ray for the other modes.
        if (e.isRay) return false;
        p = e.position / root->ScaleFactor();
    } else {
        float t = 0;
        if (!e.isRay || !root->RayToCanvas(e.rayOrigin, e.rayDirection, p, t, false)) return false;
    }
    return rt->CanvasToLocal(p, local);
}

std::string Ui::VisibleText(const Object* obj, bool ownOnly) {
    if (!obj || !obj->IsAlive() || !obj->ActiveInHierarchy()) return {};
    // A visible Text ends the search even when its string is empty; the children are searched,
    // depth first, only when there is none.
    if (auto* t = obj->GetComponent<Text>(); t && t->IsVisible()) return t->GetText();
    if (ownOnly || CanvasGroup::EffectiveAlpha(obj) <= 0) return {};
    for (const Object* ch : obj->Children()) {
        std::string s = VisibleText(ch);
        if (!s.empty()) return s;
    }
    return {};
}

bool Ui::IsVisible(const Object* obj) {
    if (!obj || !obj->IsAlive() || !obj->ActiveInHierarchy()) return false;
    if (CanvasGroup::EffectiveAlpha(obj) <= 0) return false;
    if (auto* g = obj->GetComponent<Graphic>()) return g->IsVisible();
    // An object without a graphic counts as visible unless a canvas on it or above it is switched
    // off.
    for (const Object* o = obj; o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>(); c && !c->Enabled()) return false;
    return true;
}

namespace {
void RunLayoutPass(bool everything) {
    // Comes before the dirty flags are tested, so a root it marks is laid out in this same pass.
    LayoutGroup::NoticeChildChanges();
    for (Canvas* root : Canvas::Roots()) {
        if (!root->IsLayoutDirty() && !everything) continue;
        LayoutRebuilder::Run(root, everything);
        // What the controllers set is the result, not a new change.
        root->ClearLayoutDirty();
    }
}
}  // namespace

void Ui::RunLayout() { RunLayoutPass(false); }

void Ui::ForceLayout() { RunLayoutPass(true); }

void Ui::EnsureInstalled() {
    // The two handlers below hold the only lasting references to the token. While they exist a
    // repeated call does nothing; once the engine drops them, the token expires and the next call
    // installs them again.
    if (!Installed().expired()) return;
    auto token = std::make_shared<Registration>();
    Installed() = token;
    Engine::AddPhaseHandler(FramePhase::Input, [token] { EventSystem::Process(); });
    Engine::AddPhaseHandler(FramePhase::Layout, [token] { Ui::RunLayout(); });
}

}  // namespace lv
