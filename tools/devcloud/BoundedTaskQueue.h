#pragma once
// The stand-in's worker pool: a fixed number of threads and a bounded queue of accepted
// connections. When the queue is full, the accepting thread waits for room, so further
// clients wait in the system's listen backlog instead of piling up in memory.
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lv::devcloud {

class BoundedTaskQueue : public httplib::TaskQueue {
public:
    BoundedTaskQueue(std::size_t threads, std::size_t maxQueued);
    ~BoundedTaskQueue() override;

    // Blocks while `maxQueued` tasks are waiting already.
    void enqueue(std::function<void()> fn) override;
    // Runs what is queued, then ends the threads.
    void shutdown() override;

    std::size_t Queued() const;

private:
    void Work();

    const std::size_t _maxQueued;
    mutable std::mutex _mutex;
    std::condition_variable _work;   // a task arrived, or shutdown
    std::condition_variable _room;   // a task was taken
    std::deque<std::function<void()>> _tasks;
    bool _shutdown = false;
    std::vector<std::thread> _threads;
};

}  // namespace lv::devcloud
