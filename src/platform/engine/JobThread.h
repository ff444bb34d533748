#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace lv {

// One thread that runs queued jobs in order. A job counts as pending from the moment it is
// queued until it has run, so a busy check on the headless clock never misses one. At
// destruction the job being run finishes and the rest are dropped. Declare it after whatever
// the jobs use: it must stop before they go.
template <class Job>
class JobThread {
public:
    explicit JobThread(std::function<void(Job&)> run) : _run(std::move(run)), _thread([this] { Run(); }) {}
    ~JobThread() {
        {
            std::lock_guard lock(_m);
            _stop = true;
        }
        _cv.notify_all();
        _thread.join();
    }
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    void Add(Job job) {
        {
            std::lock_guard lock(_m);
            _queue.push_back(std::move(job));
            _pending.fetch_add(1, std::memory_order_acq_rel);
        }
        _cv.notify_one();
    }
    size_t Pending() const { return _pending.load(std::memory_order_acquire); }
    bool Busy() const { return Pending() > 0; }

private:
    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(_m);
                _cv.wait(lock, [this] { return _stop || !_queue.empty(); });
                if (_stop) return;
                job = std::move(_queue.front());
                _queue.pop_front();
            }
            _run(job);
            _pending.fetch_sub(1, std::memory_order_acq_rel);
        }
    }

    std::function<void(Job&)> _run;
    std::mutex _m;
    std::condition_variable _cv;
    std::deque<Job> _queue;
    std::atomic<size_t> _pending{0};
    bool _stop = false;
    std::thread _thread;  // last: it starts once everything above is set up
};

}  // namespace lv
