/*
 * Turns the latest state fed for each pointer, and queued keys, into handler calls on UI objects.
 * Process lays out the UI, then for each pointer raycasts the canvases, updates the hover chain
 * and compares the pressed flag with the previous one to send press, drag and release; due keys
 * then go to the selected object. The state is shared by all these calls and handlers may change
 * it while they run, so pointers are walked from a copy and a pointer's removal waits for its own
 * handlers.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"

namespace lv {

namespace {
struct PointerRec {
    PointerState state;
    // The pressed flag at the last processing; its difference from the new one marks a press or a
    // release.
    bool prevPressed = false;
    bool started = false;
    bool processing = false;      // handlers of this pointer are running
    bool removeWhenDone = false;  // removed by one of them
    PointerEventData data;
    // Innermost first, so the part shared with a new target is at the tail.
    std::vector<Handle<Object>> hovered;  // the enter target and its parents
};

struct EsState {
    std::map<int, PointerRec> pointers;
    Handle<Object> selected;
    // Keyboard input and the frame from which on it is delivered.
    std::vector<std::pair<uint64_t, KeyboardEvent>> keys;
    // The last frame in which a pointer's press or release was fed; 0: none yet.
    uint64_t pointerFedFrame = 0;
    std::function<Vec3()> viewer;
};
// Never destroyed: the phase hooks may reset it during static destruction.
EsState& ES() {
    static auto* s = new EsState;
    return *s;
}

// The topmost raycast target of one root canvas at a canvas point.
bool HitCanvas(Canvas* root, Vec2 p, RaycastHit& out, int& sorting) {
    // Kept between calls to reuse its memory; it must be cleared each time, as the items point to
    // graphics of an earlier walk.
    static thread_local std::vector<DrawItem> items;
    items.clear();
    CollectDrawList(root, items);
    int best = -1;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const DrawItem& it = items[static_cast<size_t>(i)];
        if (!it.graphic->raycastTarget || !it.blocksRaycasts) continue;
        if (it.clipped && !it.clip.Contains(p)) continue;
        Vec2 local;
        if (!it.transform.Inverse(p, local) || !it.rect.Contains(local)) continue;
        // The list runs back to front, so an equal order lets the later item win: hits with orders
        // 0, 5, 5, 0 end at index 2.
        if (best < 0 || it.sortingOrder >= items[static_cast<size_t>(best)].sortingOrder) best = i;
    }
    if (best < 0) return false;
    const DrawItem& it = items[static_cast<size_t>(best)];
    out.graphic = it.graphic;
    out.object = it.graphic->GetObject();
    out.canvas = root;
    out.canvasPoint = p;
    sorting = it.sortingOrder;
    return true;
}

// Shortens the chain from the front until `keep` entries are left. Each entry is removed before
// its handler runs, and one whose object is gone is dropped without a call.
void SendExit(PointerRec& rec, size_t keep) {
    // Exit from the innermost outwards.
    while (rec.hovered.size() > keep) {
        Handle<Object> h = rec.hovered.front();
        rec.hovered.erase(rec.hovered.begin());
        if (Object* o = h.Get()) EventSystem::Execute<IPointerExitHandler>(o, rec.data, &IPointerExitHandler::OnPointerExit);
    }
}

void HandleEnterExit(PointerRec& rec, Object* over) {
    PointerEventData& d = rec.data;
    if (!over) {
        SendExit(rec, 0);
        d.pointerEnter.Reset();
        return;
    }
    if (d.pointerEnter.Get() == over && !rec.hovered.empty()) return;
    // Keep the part of the hovered chain that is also above the new object.
    size_t common = rec.hovered.size();
    // For a chain of button, panel, canvas and a new target elsewhere in the panel, `common` is 1:
    // two entries stay and only the button gets an exit. Without a shared parent the whole chain
    // exits.
    for (size_t i = 0; i < rec.hovered.size(); ++i) {
        Object* h = rec.hovered[i].Get();
        if (h && (h == over || over->IsChildOf(h))) { common = i; break; }
    }
    SendExit(rec, rec.hovered.size() - common);
    Object* stop = rec.hovered.empty() ? nullptr : rec.hovered.front().Get();
    d.pointerEnter = over;
    std::vector<Object*> chain;
    // Collects only the objects below the kept part, so parents that were already hovered get no
    // second enter. Moving from a child to its hovered parent collects nothing.
    for (Object* o = over; o && o != stop; o = o->Parent()) chain.push_back(o);
    rec.hovered.insert(rec.hovered.begin(), chain.begin(), chain.end());
    for (Object* o : chain)
        if (o->IsAlive()) EventSystem::Execute<IPointerEnterHandler>(o, d, &IPointerEnterHandler::OnPointerEnter);
}

// A ray is measured by the angle it has turned since the press, so the distance to the canvas
// plays no part; other pointers use the distance moved. The clamp matters because rounding can
// push the dot product slightly past 1, where acos gives NaN.
bool MovedPastThreshold(const PointerEventData& d) {
    if (d.isRay) {
        const float c = Vec3::Dot(d.rayDirection.Normalized(), d.pressRayDirection.Normalized());
        return std::acos(std::clamp(c, -1.f, 1.f)) * kRad2Deg >= EventSystem::dragThresholdDegrees;
    }
    const Vec2 m = d.position - d.pressPosition;
    return std::sqrt(m.x * m.x + m.y * m.y) >= EventSystem::dragThresholdPixels;
}

void Press(PointerEventData& d, Object* over) {
    d.eligibleForClick = true;
    d.dragging = false;
    d.used = false;
    d.pressPosition = d.position;
    d.pressRayDirection = d.rayDirection;
    d.press = d.current;
    d.clicked.Reset();
    // Pressing anything outside the selected object drops the selection, before the down handlers
    // run, so that one of them can select anew.
    if (Object* sel = EventSystem::Selected(); sel && EventSystem::FindHandler<ISelectHandler>(over) != sel)
        EventSystem::SetSelected(nullptr);
    Object* pressed = over ? EventSystem::ExecuteHierarchy<IPointerDownHandler>(over, d, &IPointerDownHandler::OnPointerDown) : nullptr;
    // With no down handler to take the press, the click handler is remembered instead, so that
    // Release can match it and send the click.
    if (!pressed && over) pressed = EventSystem::FindHandler<IPointerClickHandler>(over);
    d.pointerPress = pressed;
    d.rawPointerPress = over;
    d.clickCount = 1;
    // Only a candidate: the drag begins in Drag, once the threshold is passed.
    Object* drag = over ? EventSystem::FindHandler<IDragHandler>(over) : nullptr;
    d.pointerDrag = drag;
    if (drag) EventSystem::Execute<IInitializePotentialDragHandler>(drag, d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

// Runs for each processing after the press while it is held, and once more on release. The step
// that passes the threshold sends both the begin and the first drag call.
void Drag(PointerEventData& d) {
    Object* drag = d.pointerDrag.Get();
    if (!drag) return;
    if (!d.dragging && MovedPastThreshold(d)) {
        EventSystem::Execute<IBeginDragHandler>(drag, d, &IBeginDragHandler::OnBeginDrag);
        d.dragging = true;
    }
    if (!d.dragging) return;
    // A drag that another object took ends the press of this one (no click).
    if (Object* p = d.pointerPress.Get(); p && p != drag) {
        EventSystem::Execute<IPointerUpHandler>(p, d, &IPointerUpHandler::OnPointerUp);
        d.eligibleForClick = false;
        d.pointerPress.Reset();
        d.rawPointerPress.Reset();
    }
    // Looked up again because the handlers called above may have destroyed the object or cleared
    // the handle.
    if ((drag = d.pointerDrag.Get())) EventSystem::Execute<IDragHandler>(drag, d, &IDragHandler::OnDrag);
}

// Ends a press in a fixed order: up, click, end of drag. The fields are cleared last, so handlers
// can still read what was pressed and dragged.
void Release(PointerEventData& d, Object* over) {
    Object* pressed = d.pointerPress.Get();
    if (pressed) EventSystem::Execute<IPointerUpHandler>(pressed, d, &IPointerUpHandler::OnPointerUp);
    Object* clickHandler = over ? EventSystem::FindHandler<IPointerClickHandler>(over) : nullptr;
    // The release must find the object that took the press as its click handler, so sliding off a
    // button cancels the click. A null `over`, as RemovePointer passes, gives an up but never a
    // click.
    if (pressed && pressed == clickHandler && d.eligibleForClick) {
        d.clicked = pressed;
        EventSystem::Execute<IPointerClickHandler>(pressed, d, &IPointerClickHandler::OnPointerClick);
    }
    if (Object* drag = d.pointerDrag.Get(); drag && d.dragging)
        EventSystem::Execute<IEndDragHandler>(drag, d, &IEndDragHandler::OnEndDrag);
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    d.pointerDrag.Reset();
}
}  // namespace

std::optional<RaycastHit> EventSystem::Raycast(Vec2 screenPoint) {
    std::optional<RaycastHit> best;
    int bestSorting = 0;
    for (Canvas* root : Canvas::Roots()) {
        if (root->GetRenderMode() != RenderMode::ScreenSpaceOverlay) continue;
        // Turns screen units into canvas units: at a scale factor of 2, the point (200, 100) is
        // tested as (100, 50).
        const float f = root->ScaleFactor();
        RaycastHit hit;
        int sorting = 0;
        if (!HitCanvas(root, screenPoint / f, hit, sorting)) continue;
        // Later roots draw over earlier ones of the same order.
        if (!best || sorting >= bestSorting) {
            hit.worldPoint = {screenPoint.x, screenPoint.y, 0};
            best = hit;
            bestSorting = sorting;
        }
    }
    return best;
}

std::optional<RaycastHit> EventSystem::Raycast(Vec3 origin, Vec3 direction) {
    // With unit length, `t` is a true distance and can be compared between canvases.
    const Vec3 dir = direction.Normalized();
    if (dir == Vec3{}) return std::nullopt;
    std::optional<RaycastHit> best;
    int bestSorting = 0;
    for (Canvas* root : Canvas::Roots()) {
        if (root->GetRenderMode() != RenderMode::WorldSpace) continue;
        Vec2 point;
        float t = 0;
        if (!root->RayToCanvas(origin, dir, point, t, root->ignoreReversedGraphics)) continue;
        RaycastHit hit;
        int sorting = 0;
        if (!HitCanvas(root, point, hit, sorting)) continue;
        hit.worldPoint = origin + dir * t;
        hit.distance = t;
        constexpr float kSamePlane = 1e-4f;
        // The nearest canvas wins; hits within 1e-4 count as one plane, where the sorting order
        // decides and a later root wins a tie. Hits at 2.0 with order 0 and 2.00005 with order 1
        // give the second.
        const bool nearer = !best || t < best->distance - kSamePlane;
        const bool tiedAndOver = best && std::fabs(t - best->distance) <= kSamePlane && sorting >= bestSorting;
        if (nearer || tiedAndOver) {
            best = hit;
            bestSorting = sorting;
        }
    }
    return best;
}

std::optional<RaycastHit> EventSystem::Raycast(const PointerState& s) {
    return s.isRay ? Raycast(s.origin, s.direction) : Raycast(s.position);
}

void EventSystem::SetPointer(int id, const PointerState& state) {
    Ui::EnsureInstalled();
    ES().pointers[id].state = state;
}

void EventSystem::RemovePointer(int id) {
    auto it = ES().pointers.find(id);
    if (it == ES().pointers.end()) return;
    // ProcessPointer still holds a reference to this record, so erasing it now would leave that
    // dangling; it calls back here when done.
    if (it->second.processing) {
        it->second.removeWhenDone = true;
        return;
    }
    // Taken out of the map before any handler runs, so handlers no longer find this pointer and a
    // nested removal does nothing.
    PointerRec rec = std::move(it->second);
    ES().pointers.erase(it);
    if (rec.prevPressed) Release(rec.data, nullptr);
    SendExit(rec, 0);
}

void EventSystem::Process() {
    if (!ES().pointers.empty()) {
        // Changes made since the last frame are laid out before anything is hit.
        Ui::RunLayout();
        // Handlers may add or remove pointers, which would upset a walk over the map itself.
        // Pointers added meanwhile wait for the next call, and removed ones are skipped by the
        // count check.
        std::vector<std::pair<int, PointerState>> todo;
        for (auto& [id, rec] : ES().pointers) todo.emplace_back(id, rec.state);
        for (auto& [id, state] : todo)
            if (ES().pointers.count(id)) ProcessPointer(id, state);
    }
    // Due keys are moved out first, so keys that a handler queues are left for a later call.
    std::vector<KeyboardEvent> due;
    auto& keys = ES().keys;
    while (!keys.empty() && keys.front().first <= Time::FrameCount()) {
        due.push_back(std::move(keys.front().second));
        keys.erase(keys.begin());
    }
    for (const KeyboardEvent& k : due) {
        // Read anew for each key, so when one key moves the selection the next goes to the new
        // object. With no active target, the remaining due keys are dropped.
        Object* target = Selected();
        if (!target || !target->IsAlive() || !target->ActiveInHierarchy()) break;  // typing into nothing
        Handle<Object> keep(target);
        // The size is read on each pass and the handle checked, since a handler may change the
        // components or destroy the object.
        for (size_t i = 0; i < target->Components().size() && keep.Alive(); ++i) {
            Component* c = target->Components()[i].get();
            if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<IKeyboardHandler*>(c)) h->OnKeyboard(k);
        }
    }
}

void EventSystem::NotePointerFed() { ES().pointerFedFrame = Time::FrameCount(); }

void EventSystem::QueueKeyboard(KeyboardEvent e) {
    Ui::EnsureInstalled();
    // A press fed at the start of frame F is taken up by the input modules late in F and
    // processed in F+1, and a release that came within the same feed is processed (the
    // click) in F+2: keys fed up to then wait for it. Other keys go to the field in this
    // frame's processing, so what is typed shows in the frame it arrives. Keys keep their
    // order.
    auto& s = ES();
    const uint64_t now = Time::FrameCount();
    uint64_t due = now;
    // After a press fed in frame 10, keys queued in frames 10 to 12 are due in 12; one queued in
    // 13 is due at once.
    if (s.pointerFedFrame != 0 && now <= s.pointerFedFrame + 2) due = s.pointerFedFrame + 2;
    // Due frames never decrease along the queue, which Process relies on when it looks only at the
    // front.
    if (!s.keys.empty()) due = std::max(due, s.keys.back().first);
    s.keys.emplace_back(due, std::move(e));
}

void EventSystem::ProcessPointer(int id, const PointerState& state) {
    Ui::EnsureInstalled();
    // Records stay put while others are added; removing this one waits until its handlers are done.
    PointerRec& rec = ES().pointers[id];
    if (rec.processing) return;  // a handler fed its own pointer: taken up next frame
    rec.processing = true;
    rec.state = state;
    PointerEventData& d = rec.data;
    d.pointerId = id;
    // Must come before the position is overwritten. The first sample has nothing to compare with,
    // and rays have no screen movement, so both give zero.
    d.delta = (rec.started && !state.isRay) ? state.position - d.position : Vec2{};
    d.isRay = state.isRay;
    d.position = state.position;
    d.rayOrigin = state.origin;
    d.rayDirection = state.direction;
    d.scrollDelta = state.scroll;
    rec.started = true;

    const auto hit = Raycast(state);
    d.current = hit.value_or(RaycastHit{});
    // Held as a handle and read again at each step, because an earlier handler may destroy the
    // object.
    Handle<Object> over = hit ? hit->object : Handle<Object>();

    HandleEnterExit(rec, over.Get());
    const bool was = rec.prevPressed;
    if (state.pressed && !was) Press(d, over.Get());
    // Tests the old flag, so the frame of the press does not drag, while the frame of the release
    // still delivers its last movement before the up.
    if (was) Drag(d);
    if (!state.pressed && was) {
        Release(d, over.Get());
        // A lifted finger no longer hovers over anything, unlike a mouse.
        if (state.isTouch) HandleEnterExit(rec, nullptr);
    }
    if ((state.scroll.x != 0 || state.scroll.y != 0) && over.Get())
        ExecuteHierarchy<IScrollHandler>(over.Get(), d, &IScrollHandler::OnScroll);
    rec.prevPressed = state.pressed;
    // Cleared before the removal, which would otherwise only be postponed again. The record may be
    // gone after the next line.
    rec.processing = false;
    if (rec.removeWhenDone) RemovePointer(id);
}

// Sends one scroll with event data of its own, leaving the hover, press and drag of the stored
// pointers alone.
void EventSystem::Scroll(const PointerState& at) {
    const auto hit = Raycast(at);
    if (!hit || !hit->object.Get()) return;
    PointerEventData d;
    d.isRay = at.isRay;
    d.position = at.position;
    d.rayOrigin = at.origin;
    d.rayDirection = at.direction;
    d.scrollDelta = at.scroll;
    d.current = *hit;
    ExecuteHierarchy<IScrollHandler>(hit->object.Get(), d, &IScrollHandler::OnScroll);
}

Object* EventSystem::PointerOver(int id) {
    auto it = ES().pointers.find(id);
    return it == ES().pointers.end() ? nullptr : it->second.data.pointerEnter.Get();
}

// Points into the stored record, so the result must not be kept past the pointer's removal or a
// Reset.
const PointerEventData* EventSystem::Pointer(int id) {
    auto it = ES().pointers.find(id);
    return it == ES().pointers.end() ? nullptr : &it->second.data;
}

bool EventSystem::IsPointerOverUi(int id) { return PointerOver(id) != nullptr; }

Object* EventSystem::Selected() { return ES().selected.Get(); }

void EventSystem::SetSelected(Object* obj) {
    Object* old = ES().selected.Get();
    if (old == obj) return;
    // Stored before the handlers run, so they see the new selection. If a deselect handler selects
    // something else, the check below skips the outdated select call.
    ES().selected = obj;
    auto each = [](Object* o, bool select) {
        if (!o || !o->IsAlive()) return;
        for (size_t i = 0; i < o->Components().size(); ++i) {
            Component* c = o->Components()[i].get();
            if (!c->IsAlive()) continue;
            if (auto* h = dynamic_cast<ISelectHandler*>(c)) select ? h->OnSelect() : h->OnDeselect();
        }
    };
    each(old, false);
    if (ES().selected.Get() == obj) each(obj, true);
}

void EventSystem::SetViewer(std::function<Vec3()> eyePosition) { ES().viewer = std::move(eyePosition); }

std::optional<Vec3> EventSystem::ViewerPosition() {
    if (!ES().viewer) return std::nullopt;
    return ES().viewer();
}

// Forgets everything silently: no exit, up, end of drag or deselect is sent.
void EventSystem::Reset() {
    ES().pointers.clear();
    ES().selected.Reset();
    ES().keys.clear();
    ES().pointerFedFrame = 0;
    ES().viewer = nullptr;
}

}  // namespace lv
