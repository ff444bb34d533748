#pragma once
// The content store's disk work, off the main thread: one worker applies jobs in the order
// they were queued (the chunks of a transfer, then the sync and the move into place, then
// the version), so a frame never waits for the disk. What a job finds comes back to the main
// thread through the dispatch queue.
//
// Memory stays bounded: a receive handler says it is not ready while more than
// MaxQueuedBytes wait (the transfer pauses, the network waits for the disk); past twice that,
// queuing a chunk waits for the disk.
// Headless runs report the worker to the busy gate, so a simulated clock does not run ahead
// of writes the next frames depend on.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

namespace lv {

class StoreWriter {
public:
    static constexpr size_t MaxQueuedBytes = 64 << 20;

    // A file the worker writes. It is created (new, exclusively) here, on the calling thread, and the
    // worker only ever writes through this open descriptor: removing the file meanwhile
    // cannot bring it back. Closed when the last job holding it is done.
    class File {
    public:
        static std::shared_ptr<File> Create(const std::string& path, std::error_code& error);
        ~File();
        File(const File&) = delete;
        File& operator=(const File&) = delete;
        const std::string& Path() const { return _path; }
        int Descriptor() const { return _fd; }
        // The first write error of the worker (empty while none).
        std::error_code Error() const;

    private:
        File(std::string path, int fd) : _path(std::move(path)), _fd(fd) {}
        friend class StoreWriter;
        std::string _path;
        int _fd = -1;
        std::atomic_int _errno{0};
    };

    // Appends a copy of the bytes to `file` on the worker.
    static void Append(const std::shared_ptr<File>& file, const uint8_t* data, size_t size);
    // Runs `job` on the worker once everything queued before it is done; `done` (main
    // thread, through the dispatch queue) gets what it returned.
    static void Then(std::function<std::error_code()> job, std::function<void(std::error_code)> done);
    // Work queued or under way.
    static bool Busy();
    // Bytes of chunks waiting to be written.
    static size_t QueuedBytes();
};

}  // namespace lv
