#include "platform/image/ImageDecoder.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/engine/BusyGate.h"

namespace lv {

struct ImageDecoder::Worker {
    Worker() : busy("image decoder", [this] { return pending.load(std::memory_order_acquire) > 0; }) {
        thread = std::thread([this] { Run(); });
    }
    // At exit: the job being decoded finishes, the rest are dropped.
    ~Worker() {
        {
            std::lock_guard lock(m);
            stop = true;
        }
        cv.notify_all();
        thread.join();
    }

    void Add(JobPtr job) {
        {
            std::lock_guard lock(m);
            queue.push_back(std::move(job));
            // Counted before the worker can see it, so the clock never misses a job.
            pending.fetch_add(1, std::memory_order_acq_rel);
        }
        cv.notify_one();
    }

    void Run() {
        for (;;) {
            JobPtr job;
            {
                std::unique_lock lock(m);
                cv.wait(lock, [this] { return stop || !queue.empty(); });
                if (stop) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            job->_texture = Texture::Decode(job->_bytes.data(), job->_bytes.size(), std::move(job->_name));
            std::vector<uint8_t>().swap(job->_bytes);
            job->_done.store(true, std::memory_order_release);
            pending.fetch_sub(1, std::memory_order_acq_rel);
        }
    }

    std::mutex m;
    std::condition_variable cv;
    std::deque<JobPtr> queue;
    std::atomic<size_t> pending{0};
    bool stop = false;
    BusyGate::Source busy;
    std::thread thread;
};

ImageDecoder::Worker& ImageDecoder::W() {
    static Worker w;
    return w;
}

ImageDecoder::JobPtr ImageDecoder::Decode(std::vector<uint8_t> bytes, std::string name) {
    auto job = std::make_shared<Job>();
    job->_bytes = std::move(bytes);
    job->_name = std::move(name);
    W().Add(job);
    return job;
}

size_t ImageDecoder::Pending() { return W().pending.load(std::memory_order_acquire); }

}  // namespace lv
