/*
 * Sends and receives IPv4 datagrams on one worker thread and reports back on the main thread
 * through Dispatch. The main thread owns the callbacks, deadlines and sequence numbers; the worker
 * runs the socket operations once Open has set the socket up. Atomics tell the main thread where a
 * datagram is on its way: queued in the kernel, in flight on the worker, or posted. CheckTimeouts
 * and Busy rely on that trail having no gap, so each counter must rise before the previous stage
 * is left.
 */
#include "platform/net/UdpSocket.h"

#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <netinet/in.h>

#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/engine/BusyGate.h"
#include "platform/engine/Dispatch.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace lv {

namespace {

// One io_context on one thread for every socket of the process. Never destroyed: a socket
// held by a static object may still post to it at exit.
struct Worker {
    asio::io_context io;
    // The guard keeps run() from returning while no socket has work. The thread is declared last
    // because it uses io as soon as it starts.
    asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
    std::thread thread{[this] {
        pthread_setname_np(pthread_self(), "network");
        io.run();
    }};
};

Worker& W() {
    static Worker* w = new Worker;
    return *w;
}

}  // namespace

// Held by shared_ptr in every posted handler, so it outlives the UdpSocket until the worker and
// the main thread are done with it.
struct UdpSocket::State : std::enable_shared_from_this<UdpSocket::State> {
    asio::ip::udp::socket socket{W().io};
    UdpEndpoint local;

    // Shared with the worker.
    std::atomic<int> fd{-1};             // for the waiting-datagram check; -1 once closed
    std::atomic<int> inFlight{0};        // sends under way, datagrams being read
    std::atomic<int> posted{0};          // results posted to the main thread, not yet run
    std::atomic<uint64_t> wantedSeq{0};  // the receive the worker may read for; 0: none

    // Main thread only.
    bool open = false;
    uint64_t seq = 0;
    double deadline = -1;  // app time; < 0: no limit
    std::chrono::steady_clock::time_point waitStarted;
    std::function<void(Received)> onReceive;

    bool Waiting() const { return static_cast<bool>(onReceive); }
    bool DatagramQueued() const {
        const int f = fd.load();
        int available = 0;
        return f >= 0 && ::ioctl(f, FIONREAD, &available) == 0 && available > 0;
    }
    // Something that arrived before the time-out and has not reached the main thread yet.
    bool HandOverPending() const { return inFlight.load() > 0 || posted.load() > 0 || DatagramQueued(); }

    void PostResult(uint64_t forSeq, Received r);
    void WaitForDatagram(uint64_t forSeq);
};

namespace {

// Main-thread registry of open sockets, for the per-frame time-out check and Busy.
struct Registry {
    std::vector<std::weak_ptr<UdpSocket::State>> sockets;
    std::weak_ptr<void> registration;
};

Registry& R() {
    static Registry r;
    return r;
}

void CheckTimeouts();

// Engine::Reset drops the phase hook; its token going away closes what the old world left open.
struct Registration {
    // A simulated clock does not run ahead of a datagram the worker still holds.
    BusyGate::Source gate{"UDP sockets", &UdpSocket::Busy};

    ~Registration() {
        // The list is moved out of the registry first, so the loop works on its own copy.
        auto sockets = std::move(R().sockets);
        R().sockets.clear();
        for (auto& weak : sockets)
            if (auto s = weak.lock()) {
                s->open = false;
                s->onReceive = {};
                s->wantedSeq = 0;
                s->fd = -1;
                // Closing is left to the worker, which may have an operation running on this
                // socket.
                asio::post(W().io, [s] {
                    asio::error_code ec;
                    s->socket.close(ec);
                });
            }
    }
};

// The registry holds the token weakly and the phase handler holds it strongly. Once the handler is
// dropped the token expires, and the next Open registers again.
void EnsureRegistered() {
    if (!R().registration.expired()) return;
    auto token = std::make_shared<Registration>();
    R().registration = token;
    Engine::AddPhaseHandler(FramePhase::Network, [token] { CheckTimeouts(); });
}

void CheckTimeouts() {
    std::erase_if(R().sockets, [](const std::weak_ptr<UdpSocket::State>& w) { return w.expired(); });
    const auto sockets = R().sockets;  // a callback may open or close sockets
    for (const auto& weak : sockets) {
        auto s = weak.lock();
        if (!s || !s->open || !s->Waiting() || s->deadline < 0 || Time::Now() < s->deadline) continue;
        // A datagram that made it in time wins over the time-out, and its result ends the wait
        // instead. Sends count as in flight too, so the cancel below has no send under way to hit.
        if (s->HandOverPending()) continue;
        // Moved out and cleared before the call, so the callback can start the next Receive on the
        // same socket.
        auto done = std::move(s->onReceive);
        s->onReceive = {};
        s->wantedSeq = 0;
        // Posted before the callback runs, so the wait of a Receive started there is queued behind
        // this cancel and not ended by it.
        asio::post(W().io, [s] {
            asio::error_code ec;
            s->socket.cancel(ec);
        });
        UdpSocket::Received r;
        r.Status = UdpSocket::ReceiveStatus::TimedOut;
        done(std::move(r));
    }
}

// Takes numeric addresses alone; a host name such as "localhost" gives nullopt.
std::optional<asio::ip::address_v4> ParseV4(std::string_view text) {
    asio::error_code ec;
    const auto a = asio::ip::make_address_v4(std::string(text), ec);
    if (ec) return std::nullopt;
    return a;
}

}  // namespace

void UdpSocket::State::PostResult(uint64_t forSeq, Received r) {
    // Raised before posting, so the result is counted by the time the caller lowers inFlight.
    ++posted;
    Dispatch::Post([self = shared_from_this(), forSeq, r = std::move(r)]() mutable {
        --self->posted;
        // The result is dropped if the socket was closed, a newer receive has begun, or this one
        // was already answered.
        if (!self->open || self->seq != forSeq || !self->onReceive) return;
        auto done = std::move(self->onReceive);
        self->onReceive = {};
        self->wantedSeq = 0;
        done(std::move(r));
    });
}

// Worker thread. Waits until the socket is readable, then reads the datagram itself, so that
// from its arrival to its hand-over it is always counted (queued in the kernel, then in flight).
void UdpSocket::State::WaitForDatagram(uint64_t forSeq) {
    socket.async_wait(asio::ip::udp::socket::wait_read, [self = shared_from_this(), forSeq](const asio::error_code& ec) {
        if (self->wantedSeq.load() != forSeq) return;  // timed out or closed meanwhile
        if (ec) {
            // An aborted wait comes from a cancel or a close, and neither expects a result from
            // here.
            if (ec == asio::error::operation_aborted) return;
            Received r;
            r.Error = ec.message();
            self->PostResult(forSeq, std::move(r));
            return;
        }
        // Counted before the read, because reading takes the datagram out of the kernel queue,
        // where DatagramQueued would have seen it.
        ++self->inFlight;
        Received r;
        r.Bytes.resize(MaxDatagram);
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // MSG_DONTWAIT keeps a false wake-up from blocking the one network thread. MSG_TRUNC makes
        // the call return the datagram's full length even when the buffer is shorter.
        const ssize_t n = ::recvfrom(self->socket.native_handle(), r.Bytes.data(), r.Bytes.size(),
                                     MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            --self->inFlight;
            // Nothing was read, so the same receive goes on waiting.
            self->WaitForDatagram(forSeq);
            return;
        }
        if (n < 0) {
            r.Error = std::strerror(errno);
            r.Bytes.clear();
        } else {
            r.Status = ReceiveStatus::Datagram;
            r.Length = static_cast<size_t>(n);
            // Length keeps the size as sent while Bytes holds at most MaxDatagram of it, so a
            // larger Length shows that the datagram was cut.
            r.Bytes.resize(std::min(r.Length, MaxDatagram));
            r.Sender.Address = asio::ip::address_v4(ntohl(from.sin_addr.s_addr)).to_string();
            r.Sender.Port = ntohs(from.sin_port);
        }
        self->PostResult(forSeq, std::move(r));
        // Lowered after PostResult has raised posted, so the two are not both zero during the
        // hand-over.
        --self->inFlight;
    });
}

UdpSocket::Ptr UdpSocket::Open(std::string_view address, uint16_t port, bool broadcast, std::string* error) {
    auto fail = [&](std::string why) -> Ptr {
        if (error) *error = std::move(why);
        return nullptr;
    };
    const auto a = ParseV4(address);
    if (!a) return fail(fmt::format("{:?} is not an IPv4 address", address));
    auto state = std::make_shared<State>();
    asio::error_code ec;
    // No operation runs on the socket yet, so it can be set up here on the main thread.
    state->socket.open(asio::ip::udp::v4(), ec);
    // Each step runs if the ones before it succeeded, so ec holds the first failure.
    if (!ec && broadcast) state->socket.set_option(asio::socket_base::broadcast(true), ec);
    if (!ec) state->socket.bind(asio::ip::udp::endpoint(*a, port), ec);
    if (ec) {
        asio::error_code ignored;
        state->socket.close(ignored);
        return fail(fmt::format("cannot open a UDP socket on {}:{}: {}", address, port, ec.message()));
    }
    // Asked of the socket after binding, so that port 0 yields the port the system chose.
    const auto local = state->socket.local_endpoint(ec);
    state->local = {local.address().to_string(), local.port()};
    state->fd = state->socket.native_handle();
    state->open = true;
    EnsureRegistered();
    R().sockets.push_back(state);
    return Ptr(new UdpSocket(std::move(state)));
}

UdpSocket::~UdpSocket() { Close(); }

UdpEndpoint UdpSocket::LocalEndpoint() const { return _state->local; }
bool UdpSocket::IsOpen() const { return _state->open; }

void UdpSocket::SendTo(std::vector<uint8_t> bytes, const UdpEndpoint& to, std::function<void(const std::string&)> done) {
    // Failures are posted too, so the callback does not run inside SendTo. It is moved from here,
    // which is fine because every use returns at once.
    auto report = [&](std::string why) {
        if (done) Dispatch::Post([done = std::move(done), why = std::move(why)] { done(why); });
    };
    if (!_state->open) return report("the socket is closed");
    const auto a = ParseV4(to.Address);
    if (!a) return report(fmt::format("{:?} is not an IPv4 address", to.Address));
    if (LoopbackOnly() && !IsLoopback(to.Address)) {
        Log::Error("not sending a datagram to {}:{}: this run may reach loopback only (LV_NET_LOOPBACK_ONLY)",
                   to.Address, to.Port);
        return report("only loopback addresses may be reached in this run");
    }
    auto s = _state;
    // Raised here rather than on the worker, so Busy sees the send before the worker picks it up.
    ++s->inFlight;
    // Shared with the completion handler, since asio does not copy the buffer and it must last
    // until the send ends.
    auto payload = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    const asio::ip::udp::endpoint target(*a, to.Port);
    asio::post(W().io, [s, payload, target, done = std::move(done)]() mutable {
        s->socket.async_send_to(asio::buffer(*payload), target,
                                [s, payload, done = std::move(done)](const asio::error_code& ec, size_t) mutable {
                                    ++s->posted;
                                    Dispatch::Post([s, done = std::move(done), why = ec ? ec.message() : std::string()] {
                                        --s->posted;
                                        // A send that finishes after the socket was closed is not
                                        // reported.
                                        if (s->open && done) done(why);
                                    });
                                    --s->inFlight;
                                });
    });
}

void UdpSocket::Receive(double timeoutSeconds, std::function<void(Received)> done) {
    auto fail = [&](std::string why) {
        Received r;
        r.Error = std::move(why);
        if (done) Dispatch::Post([done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
    };
    if (!_state->open) return fail("the socket is closed");
    if (_state->Waiting()) return fail("a receive is already waiting on this socket");
    // Waiting() tests the callback itself, so a receive without one gets a callback that does
    // nothing.
    if (!done) done = [](Received) {};
    auto s = _state;
    // Numbers start at 1, as 0 in wantedSeq stands for no receive.
    const uint64_t forSeq = ++s->seq;
    s->onReceive = std::move(done);
    // Zero or a negative time-out waits without limit.
    s->deadline = timeoutSeconds > 0 ? Time::Now() + timeoutSeconds : -1;
    s->waitStarted = std::chrono::steady_clock::now();
    s->wantedSeq = forSeq;
    asio::post(W().io, [s, forSeq] {
        // Checked again on the worker, as the socket may have been closed before this ran.
        if (s->wantedSeq.load() == forSeq) s->WaitForDatagram(forSeq);
    });
}

// A waiting receive is dropped without calling its callback. Closing twice does nothing, so the
// destructor can call this after an explicit Close.
void UdpSocket::Close() {
    auto s = _state;
    if (!s->open) return;
    s->open = false;
    s->onReceive = {};
    s->wantedSeq = 0;
    // Cleared before the worker closes the socket, so DatagramQueued does not query a descriptor
    // number the system may have given to something else.
    s->fd = -1;
    asio::post(W().io, [s] {
        asio::error_code ec;
        s->socket.close(ec);
    });
}

// Tells the gate whether to hold time back. A send or read in flight counts as busy, and so does a
// receive with a datagram queued or one that began less than HeadlessHold ago in real time. The
// steady clock is used because app time may be the very thing being held.
bool UdpSocket::Busy() {
    const auto now = std::chrono::steady_clock::now();
    const auto hold = std::chrono::duration<double>(HeadlessHold);
    for (const auto& weak : R().sockets) {
        auto s = weak.lock();
        if (!s || !s->open) continue;
        if (s->inFlight.load() > 0) return true;
        if (s->posted.load() > 0) continue;  // the next frame hands it over
        if (s->Waiting() && (s->DatagramQueued() || now - s->waitStarted < hold)) return true;
    }
    return false;
}

bool UdpSocket::LoopbackOnly() {
    const char* v = std::getenv("LV_NET_LOOPBACK_ONLY");
    // Unset, empty and "0" mean off; any other text, even "false", means on.
    return v && *v && std::strcmp(v, "0") != 0;
}

bool UdpSocket::IsLoopback(std::string_view address) {
    const auto a = ParseV4(address);
    return a && (a->to_uint() >> 24) == 127;
}

}  // namespace lv
