/*
 * Holds the calling thread back while registered sources report work under way. Wait polls the
 * sources, gives a slice of time to the first busy one and repeats until none is left to wait for
 * or the deadline passes; those still busy then are marked stuck and passed over. Each registered
 * Source owns one entry in the shared list through its id.
 */
#include "platform/engine/BusyGate.h"

#include <time.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"

namespace lv {

namespace {
struct Entry {
    int id;
    std::string name;
    std::function<bool()> busy;
    std::function<void(double)> wait;
    bool stuck = false;  // given up on; skipped until it is idle once
};

struct State {
    std::vector<Entry> entries;
    // Starts at 1 because an id of 0 marks a Source without an entry.
    int nextId = 1;
    double limit = 30;
    double waited = 0;
    double waitedCpu = 0;
};
// Never destroyed: sources held by static objects may leave after the others at exit.
State& S() {
    static State* s = new State;
    return *s;
}

// Longest single look-away: short enough that a finished worker is noticed at once.
constexpr double kSlice = 0.0005;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double SecondsUntil(BusyGate::Clock::time_point t) {
    return std::chrono::duration<double>(t - BusyGate::Clock::now()).count();
}
}  // namespace

BusyGate::Source::Source(std::string name, std::function<bool()> busy, std::function<void(double)> wait) {
    auto& s = S();
    _id = s.nextId++;
    s.entries.push_back({_id, std::move(name), std::move(busy), std::move(wait)});
}

BusyGate::Source::~Source() {
    if (_id) std::erase_if(S().entries, [id = _id](const Entry& e) { return e.id == id; });
}

// Only the id changes hands. The entry keeps its callbacks as they are, so whatever they captured
// must stay valid after the move.
BusyGate::Source::Source(Source&& other) noexcept : _id(other._id) { other._id = 0; }

BusyGate::Source& BusyGate::Source::operator=(Source&& other) noexcept {
    if (this != &other) {
        if (_id) std::erase_if(S().entries, [id = _id](const Entry& e) { return e.id == id; });
        _id = other._id;
        other._id = 0;
    }
    return *this;
}

bool BusyGate::Wait(Clock::time_point deadline) {
    auto& s = S();
    Clock::time_point start{};
    double cpuStart = 0;
    // Holds references, so its destructor sees the values set later in the loop and adds up the
    // wait on either return. An untouched start means nothing was busy, and nothing is added.
    struct Account {
        State& s;
        const Clock::time_point& start;
        const double& cpuStart;
        ~Account() {
            if (start == Clock::time_point{}) return;
            s.waited += std::chrono::duration<double>(Clock::now() - start).count();
            s.waitedCpu += ThreadCpuSeconds() - cpuStart;
        }
    } account{s, start, cpuStart};
    for (;;) {
        // The first busy source gets the time; a wait step runs no app code, so the
        // list stays as it is meanwhile (the step is copied all the same).
        Entry* first = nullptr;
        for (auto& e : s.entries) {
            // Asked even after a busy source is found, since this is also where a stuck one that
            // has gone idle is cleared.
            const bool busy = e.busy && e.busy();
            if (!busy) e.stuck = false;
            else if (!e.stuck && !first) first = &e;
        }
        if (!first) return true;
        if (start == Clock::time_point{}) {
            start = Clock::now();
            cpuStart = ThreadCpuSeconds();
        }
        // Checked after the poll, so a deadline already past still gives true when nothing is
        // busy.
        const double left = SecondsUntil(deadline);
        if (left <= 0) {
            std::string names;
            // Asks again, as a source may have finished since the poll; if none is busy any more,
            // nothing is logged.
            for (auto& e : s.entries)
                if (!e.stuck && e.busy && e.busy()) {
                    e.stuck = true;
                    names += (names.empty() ? "" : ", ") + e.name;
                }
            if (!names.empty()) Log::Error("headless clock: still waiting for {} at the wall-clock limit; going on without", names);
            return false;
        }
        const double slice = std::min(kSlice, left);
        if (auto wait = first->wait) wait(slice);
        else std::this_thread::sleep_for(std::chrono::duration<double>(slice));
    }
}

std::string BusyGate::BusyNames() {
    std::string names;
    // Stuck sources are named too, though Wait no longer waits for them.
    for (auto& e : S().entries)
        if (e.busy && e.busy()) names += (names.empty() ? "" : ", ") + e.name;
    return names;
}

double BusyGate::WaitedSeconds() { return S().waited; }
double BusyGate::WaitedCpuSeconds() { return S().waitedCpu; }

void BusyGate::SetLimit(double seconds) { S().limit = std::max(0.0, seconds); }
double BusyGate::Limit() { return S().limit; }

}  // namespace lv
