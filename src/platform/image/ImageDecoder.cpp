/*
 * Hands picture bytes to one worker thread and gives the caller a shared Job to poll. The worker
 * fills in the texture and then raises the done flag.
 */
#include "platform/image/ImageDecoder.h"

#include "platform/engine/BusyGate.h"
#include "platform/engine/JobThread.h"

namespace lv {

struct ImageDecoder::Worker {
    static void Run(JobPtr& job) {
        job->_texture = Texture::Decode(job->_bytes.data(), job->_bytes.size(), std::move(job->_name));
        std::vector<uint8_t>().swap(job->_bytes);
        // Must come last: the release store pairs with the acquire load in Done(), so a caller
        // that sees true also sees the finished _texture.
        job->_done.store(true, std::memory_order_release);
    }

    // At exit: the job being decoded finishes, the rest are dropped.
    JobThread<JobPtr> jobs{&Run};
    // Declared after jobs, so it is destroyed first and its callback cannot outlive the queue it
    // asks.
    BusyGate::Source busy{"image decoder", [this] { return jobs.Busy(); }};
};

ImageDecoder::Worker& ImageDecoder::W() {
    static Worker w;
    return w;
}

ImageDecoder::JobPtr ImageDecoder::Decode(std::vector<uint8_t> bytes, std::string name) {
    auto job = std::make_shared<Job>();
    job->_bytes = std::move(bytes);
    job->_name = std::move(name);
    W().jobs.Add(job);
    return job;
}

size_t ImageDecoder::Pending() { return W().jobs.Pending(); }

}  // namespace lv
