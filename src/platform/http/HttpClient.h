#pragma once
// The shared libcurl multi handle behind every HttpRequest. It hooks itself into the
// Network phase of the frame loop on the first request (again after Engine::Reset, which
// drops the hook and with it aborts every transfer still running).
//
// On the simulated clock (headless runs) a frame does not begin while a request waits for
// its answer (until the first bytes of its body, or its end), so no app time passes while a
// loopback server answers, however loaded the machine is. A request holds the clock while
// nothing arrives for at most HeadlessHold seconds; after that the app's own time-outs run
// as they would on a device (a server that accepts and never answers is a case the app
// handles, not a stuck worker). The rest of a body on its way holds nothing.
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
    // True while a request waits for the start of its body (and has heard nothing for less
    // than HeadlessHold) and no transfer has anything to deliver: what the headless clock
    // waits for.
    static bool Busy();

    static constexpr double HeadlessHold = 5.0;

private:
    friend class HttpRequest;
    static void Start(HttpRequest& request);
    static void Stop(HttpRequest& request);
    static size_t OnHeader(char* data, size_t size, size_t count, void* user);
    static size_t OnWrite(char* data, size_t size, size_t count, void* user);
    static void Perform();
    static void WaitForTransfers(double seconds);
};

}  // namespace lv
