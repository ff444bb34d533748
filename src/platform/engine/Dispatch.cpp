/*
 * Takes functions from other threads under a lock and runs them on the draining thread.
 */
#include "platform/engine/Dispatch.h"

namespace lv {

namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
}  // namespace

void Dispatch::Post(std::function<void()> fn) {
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(fn));
}

void Dispatch::Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(g_mutex);
        work.swap(g_queue);
    }
    // Runs unlocked, so work may Post again; that waits for the next Drain.
    for (auto& fn : work) fn();
}

void Dispatch::Clear() {
    std::lock_guard lock(g_mutex);
    g_queue.clear();
}

}  // namespace lv
