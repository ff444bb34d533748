/*
 * Moves disk work onto a single background thread. Append copies the caller's bytes into a reused
 * buffer and queues a job that writes them, while Then queues a job whose result is posted back
 * through Dispatch. Jobs run in queue order, so one given to Then starts after the writes queued
 * before it have ended. One mutex guards the queue, its counters and the spare buffers; a write
 * error travels separately, in an atomic on the File.
 */
#include "store/StoreWriter.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/BusyGate.h"
#include "platform/engine/Dispatch.h"
#include "platform/engine/Log.h"

namespace lv {

namespace {

struct Job {
    std::function<void()> run;
    size_t bytes = 0;
};

// Never destroyed: a transfer of a static object may still queue at exit.
struct Worker {
    std::mutex m;
    std::condition_variable wake, drained;
    std::deque<Job> jobs;
    size_t queuedBytes = 0;
    size_t pending = 0;  // queued or running
    // Chunk buffers come back here once written: fresh pages for every chunk would cost the
    // main thread a page fault per 4 KiB, and the worker an unmap.
    std::vector<std::vector<uint8_t>> spare;
    // Declared last because members are built in order: Run starts at once and needs the mutex,
    // conditions and queue to exist.
    std::thread thread{[this] { Run(); }};

    std::vector<uint8_t> Buffer() {
        std::lock_guard lock(m);
        if (spare.empty()) return {};
        auto b = std::move(spare.back());
        spare.pop_back();
        return b;
    }
    void Recycle(std::vector<uint8_t> b) {
        std::lock_guard lock(m);
        // Past 64 spares the buffer is simply freed, which bounds the memory kept between
        // transfers.
        if (spare.size() < 64) spare.push_back(std::move(b));
    }

    void Run() {
        pthread_setname_np(pthread_self(), "store writer");
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m);
                wake.wait(lock, [&] { return !jobs.empty(); });
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Runs without the lock: the main thread can go on queuing during a slow write, and an
            // Append job takes the same mutex itself in Recycle.
            job.run();
            {
                std::lock_guard lock(m);
                // Counted down only after the run, so Busy stays true while the last job is still
                // writing.
                queuedBytes -= job.bytes;
                --pending;
            }
            drained.notify_all();
        }
    }

    void Queue(Job job) {
        std::unique_lock lock(m);
        // The limit is tested before the new bytes are added: at 127 MiB queued a 10 MiB chunk
        // still enters and makes 137, and the next one waits until the total is below 128. Jobs of
        // 0 bytes never wait. A job must not append chunks itself, as the worker would be waiting
        // for its own progress.
        if (job.bytes) drained.wait(lock, [&] { return queuedBytes < 2 * StoreWriter::MaxQueuedBytes; });
        queuedBytes += job.bytes;
        ++pending;
        jobs.push_back(std::move(job));
        wake.notify_one();
    }
};

Worker& W() {
    static Worker* w = new Worker;
    return *w;
}

// Main thread: headless frames wait for the disk while it has work.
void EnsureGate() {
    static BusyGate::Source* gate = nullptr;
    if (!gate) gate = new BusyGate::Source("content store writes", &StoreWriter::Busy);
}

}  // namespace

std::shared_ptr<StoreWriter::File> StoreWriter::File::Create(const std::string& path, std::error_code& error) {
    // A fresh file, never one reached through a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::error_code(errno, std::generic_category());
        return nullptr;
    }
    error.clear();
    return std::shared_ptr<File>(new File(path, fd));
}

StoreWriter::File::~File() {
    if (_fd >= 0) ::close(_fd);
}

std::error_code StoreWriter::File::Error() const {
    const int e = _errno.load();
    return e ? std::error_code(e, std::generic_category()) : std::error_code();
}

void StoreWriter::Append(const std::shared_ptr<File>& file, const uint8_t* data, size_t size) {
    EnsureGate();
    auto bytes = std::make_shared<std::vector<uint8_t>>(W().Buffer());
    bytes->assign(data, data + size);
    W().Queue({[file, bytes] {
                   // Hands the buffer back on every way out, the early returns included.
                   struct Back {
                       std::vector<uint8_t>& b;
                       ~Back() { W().Recycle(std::move(b)); }
                   } back{*bytes};
                   if (file->_errno.load()) return;  // the first failure stands
                   size_t done = 0;
                   while (done < bytes->size()) {
                       // A write may take only part: if 60 of 100 bytes go out, the next call asks
                       // for the other 40.
                       const ssize_t n = ::write(file->_fd, bytes->data() + done, bytes->size() - done);
                       if (n < 0 && errno == EINTR) continue;
                       if (n <= 0) {
                           // A return of 0 sets no errno, so it is recorded as EIO and cannot pass
                           // for success.
                           file->_errno = n < 0 ? errno : EIO;
                           return;
                       }
                       done += static_cast<size_t>(n);
                   }
#ifdef __linux__
                   // Written out as it comes, so the sync before the move has little left.
                   const off_t end = ::lseek(file->_fd, 0, SEEK_CUR);
                   // The range is the chunk just written: 100 bytes ending at offset 300 give 200
                   // to 300. A failed lseek returns -1 and skips the call.
                   if (end >= static_cast<off_t>(done))
                       ::sync_file_range(file->_fd, end - static_cast<off_t>(done), static_cast<off_t>(done),
                                         SYNC_FILE_RANGE_WRITE);
#endif
               },
               size});
}

void StoreWriter::Then(std::function<std::error_code()> job, std::function<void(std::error_code)> done) {
    EnsureGate();
    W().Queue({[job = std::move(job), done = std::move(done)]() mutable {
                   // An empty job counts as success, which makes Then usable as a plain marker
                   // that earlier work has ended.
                   const std::error_code result = job ? job() : std::error_code();
                   if (done) Dispatch::Post([done = std::move(done), result] { done(result); });
               },
               0});
}

size_t StoreWriter::QueuedBytes() {
    std::lock_guard lock(W().m);
    return W().queuedBytes;
}

bool StoreWriter::Busy() {
    std::lock_guard lock(W().m);
    return W().pending > 0;
}

}  // namespace lv
