#pragma once
// The shared libcurl multi handle behind every HttpRequest. It hooks itself into the
// Network phase of the frame loop on the first request (again after Engine::Reset, which
// drops the hook and with it aborts every transfer still running).
#include <cstddef>

namespace lv {

class HttpRequest;

class HttpClient {
public:
    // Runs the transfers for a moment and delivers what arrived; the frame loop calls it
    // in the Network phase. Tests may call it directly.
    static void Pump();
    // Aborts every running transfer quietly (shut-down).
    static void AbortAll();
    // Requests sent and not yet finished.
    static size_t ActiveCount();

private:
    friend class HttpRequest;
    static void Start(HttpRequest& request);
    static void Stop(HttpRequest& request);
    static size_t OnHeader(char* data, size_t size, size_t count, void* user);
};

}  // namespace lv
