#pragma once
// A cpp-httplib server on 127.0.0.1 with a port the system picks, run on its own thread,
// and a frame pump for tests that wait on it.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/engine/Engine.h"

namespace lv::test {

class LoopbackServer {
public:
    httplib::Server server;

    // Call after the routes are set.
    bool Start() {
        // One request per connection: an idle kept-alive connection would hold Stop()
        // for the whole keep-alive time.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0) return false;
        _thread = std::thread([this] { server.listen_after_bind(); });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server.is_running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return server.is_running();
    }
    void Stop() {
        server.stop();
        if (_thread.joinable()) _thread.join();
    }
    ~LoopbackServer() { Stop(); }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    int port = 0;

private:
    std::thread _thread;
};

// Lets a body out only as far as the test releases it.
class Gate {
public:
    void Release(size_t upTo) {
        std::lock_guard lock(_m);
        _released = upTo;
        _cv.notify_all();
    }
    // Waits (bounded) until bytes past `offset` are released; how many may go.
    size_t Wait(size_t offset) {
        std::unique_lock lock(_m);
        _cv.wait_for(lock, std::chrono::seconds(5), [&] { return _released > offset; });
        return _released > offset ? _released - offset : 0;
    }
    // A content provider that sends `fill` bytes as far as released, and ends the body when
    // nothing more is released in time.
    httplib::ContentProvider Provider(char fill) {
        return [this, fill](size_t offset, size_t length, httplib::DataSink& sink) {
            const size_t n = std::min(length, Wait(offset));
            if (n == 0) return false;
            const std::string chunk(n, fill);
            return sink.write(chunk.data(), chunk.size());
        };
    }

private:
    std::mutex _m;
    std::condition_variable _cv;
    size_t _released = 0;
};

// Waits (bounded) on a flag set by another thread.
template <class Pred> bool WaitFor(Pred pred, double seconds = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace lv::test
