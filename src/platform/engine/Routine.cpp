/*
 * Runs coroutines on behalf of components, resuming them as their waits come due. Start creates a
 * slot and runs the routine to its first wait; Step later resumes the slots that are due. A slot
 * holds the root coroutine and the leaf, the innermost one, which is where resuming continues.
 * Stopping a routine that is executing only marks it, and Resume cleans up once control returns,
 * so a frame is not destroyed while it runs.
 */
#include "platform/engine/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace lv {

namespace {
// Held by pointer because promises keep the address of their slot, which must survive growth of
// the list.
std::vector<std::unique_ptr<RoutineSlot>> g_slots;
uint64_t g_nextId = 1;

RoutineSlot* FindSlot(RoutineId id) {
    for (auto& s : g_slots)
        if (s->id == id.value && !s->finished) return s.get();
    return nullptr;
}

// Records the frame of the wait so that Due can refuse to resume within it.
void Park(Routine::HandleType h, WaitKind kind) {
    RoutineSlot* slot = h.promise().slot;
    slot->leaf = h;
    slot->wait = kind;
    slot->waitFrame = Time::FrameCount();
}
}  // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // A nested routine that ends passes control straight to the one awaiting it. A stopped chain
    // goes no further and returns to Resume.
    if (p.continuation && p.slot && !p.slot->stopped) {
        p.slot->leaf = p.continuation;
        return p.continuation;
    }
    if (p.slot) p.slot->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine ended by an exception: {}", e.what());
    } catch (...) {
        Log::Error("routine ended by an exception");
    }
    // Marking the slot stopped ends the whole chain: an awaiting routine is not resumed and does
    // not see the exception.
    if (slot) slot->stopped = true;
}

// The nested routine shares its parent's slot and starts at once, without waiting for a Step.
std::coroutine_handle<> Routine::await_suspend(HandleType parent) noexcept {
    auto& p = _h.promise();
    p.continuation = parent;
    p.slot = parent.promise().slot;
    if (p.slot) p.slot->leaf = _h;
    return _h;
}

void NextFrame::await_suspend(Routine::HandleType h) noexcept { Park(h, WaitKind::Frame); }

void Seconds::await_suspend(Routine::HandleType h) noexcept {
    Park(h, WaitKind::Seconds);
    h.promise().slot->resumeAt = Time::Now() + seconds;
}

void PredicateAwait::Suspend(Routine::HandleType h, WaitKind kind) noexcept {
    Park(h, kind);
    // Takes ownership of the heap-allocated function, which is freed here after its content moves
    // to the slot.
    std::unique_ptr<std::function<bool()>> owned(predicate);
    predicate = nullptr;
    h.promise().slot->predicate = std::move(*owned);
}

RoutineId RoutineScheduler::Start(Component* host, Routine routine) {
    if (!routine.Valid()) return {};
    if (!host || !host->IsAlive() || !host->_object || host->IsDestroyPending() || !host->_awoken ||
        !host->_object->ActiveInHierarchy()) {
        Log::Warning("routine not started: its host '{}' is inactive", host ? host->Name() : std::string("none"));
        return {};
    }
    auto owned = std::make_unique<RoutineSlot>();
    RoutineSlot& slot = *owned;
    slot.id = g_nextId++;
    slot.host = host;
    slot.hostLife = host->LivenessId();
    slot.root = routine.Release();
    slot.root.promise().slot = &slot;
    slot.leaf = slot.root;
    ++host->_routineCount;
    // Listed before the first run, so the routine can already be found and stopped during it. It
    // may also have ended by the time the id is returned.
    g_slots.push_back(std::move(owned));
    RoutineId id{slot.id};
    Resume(slot);
    return id;
}

void RoutineScheduler::Resume(RoutineSlot& slot) {
    slot.running = true;
    slot.wait = WaitKind::None;
    slot.predicate = nullptr;
    slot.leaf.resume();
    slot.running = false;
    if (slot.finished || slot.stopped) Finish(slot);
}

void RoutineScheduler::Finish(RoutineSlot& slot) {
    if (!slot.root) return;
    auto root = slot.root;
    // Cleared before destroy(), so a destructor in the frame that leads back here finds nothing
    // left to do.
    slot.root = {};
    slot.finished = true;
    slot.predicate = nullptr;
    // The liveness id is checked first, since the host pointer may dangle.
    if (Liveness::Alive(slot.hostLife)) --slot.host->_routineCount;
    root.destroy();
}

void RoutineScheduler::Stop(RoutineId id) {
    RoutineSlot* slot = FindSlot(id);
    if (!slot || slot->stopped) return;
    slot->stopped = true;
    if (!slot->running) Finish(*slot);
}

void RoutineScheduler::StopAll(Component* host) {
    if (!host || host->_routineCount == 0) return;
    for (size_t i = 0; i < g_slots.size(); ++i) {
        RoutineSlot& s = *g_slots[i];
        if (s.host != host || s.finished || s.stopped || !Liveness::Alive(s.hostLife)) continue;
        s.stopped = true;
        if (!s.running) Finish(s);
    }
}

bool RoutineScheduler::IsRunning(RoutineId id) {
    RoutineSlot* s = FindSlot(id);
    return s && !s->stopped;
}

bool RoutineScheduler::Due(const RoutineSlot& s) {
    // A wait lasts at least until the next frame, even for zero seconds or a condition that
    // already holds.
    if (Time::FrameCount() <= s.waitFrame) return false;
    switch (s.wait) {
        case WaitKind::None:
        case WaitKind::Frame: return true;
        // The small tolerance keeps rounding from costing an extra frame.
        case WaitKind::Seconds: return Time::Now() + 1e-6 >= s.resumeAt;
        case WaitKind::Until: return s.predicate && s.predicate();
        case WaitKind::While: return !s.predicate || !s.predicate();
    }
    return true;
}

void RoutineScheduler::Step() {
    // Routines started during this pass have already had their first run and are left for the next
    // Step.
    const size_t n = g_slots.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineSlot& s = *g_slots[i];
        if (s.finished || s.stopped || s.running) continue;
        if (!Liveness::Alive(s.hostLife)) {
            s.stopped = true;
            Finish(s);
            continue;
        }
        if (Due(s)) Resume(s);
    }
    // Removal waits until the loop is over, as it would shift the indices.
    std::erase_if(g_slots, [](const std::unique_ptr<RoutineSlot>& s) { return s->finished && !s->running; });
}

size_t RoutineScheduler::Count() {
    return static_cast<size_t>(std::count_if(g_slots.begin(), g_slots.end(),
                                             [](const auto& s) { return !s->finished && !s->stopped; }));
}

// A routine that is executing, such as one that calls this, is left alone and keeps its slot.
void RoutineScheduler::Clear() {
    for (auto& s : g_slots)
        if (!s->running) { s->stopped = true; Finish(*s); }
    std::erase_if(g_slots, [](const std::unique_ptr<RoutineSlot>& s) { return s->finished && !s->running; });
}

}  // namespace lv
