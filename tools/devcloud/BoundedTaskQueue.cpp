/*
 * Hands tasks from the accepting thread to a fixed set of workers, first in, first out, under one
 * mutex. A producer waits on _room and signals _work, and a worker does the reverse. Shutting down
 * sets a flag that wakes both sides, then joins the workers once they have drained the queue.
 */
#include "devcloud/BoundedTaskQueue.h"

namespace lv::devcloud {

BoundedTaskQueue::BoundedTaskQueue(std::size_t threads, std::size_t maxQueued)
    : _maxQueued(maxQueued > 0 ? maxQueued : 1) {
    if (threads == 0) threads = 1;
    _threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) _threads.emplace_back([this] { Work(); });
}

BoundedTaskQueue::~BoundedTaskQueue() { shutdown(); }

void BoundedTaskQueue::enqueue(std::function<void()> fn) {
    std::unique_lock lock(_mutex);
    _room.wait(lock, [this] { return _tasks.size() < _maxQueued || _shutdown; });
    _tasks.push_back(std::move(fn));
    _work.notify_one();
}

void BoundedTaskQueue::shutdown() {
    {
        std::lock_guard lock(_mutex);
        _shutdown = true;
    }
    _work.notify_all();
    _room.notify_all();
    for (auto& t : _threads)
        if (t.joinable()) t.join();
}

std::size_t BoundedTaskQueue::Queued() const {
    std::lock_guard lock(_mutex);
    return _tasks.size();
}

void BoundedTaskQueue::Work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(_mutex);
            _work.wait(lock, [this] { return !_tasks.empty() || _shutdown; });
            // The flag alone does not end a worker, because tasks still queued are run first.
            if (_tasks.empty()) return;  // shut down and nothing left
            task = std::move(_tasks.front());
            _tasks.pop_front();
        }
        _room.notify_one();
        // Runs outside the lock, so a slow task holds up neither enqueue nor the other workers.
        task();
    }
}

}  // namespace lv::devcloud
