#pragma once
// A UDP socket over IPv4 whose sends and receives run on the network worker thread; every
// result comes back on the main thread through the dispatch queue, so callers never lock.
//
//   auto socket = UdpSocket::Open("0.0.0.0", 0, /*broadcast*/ true, &why);
//   socket->SendTo(bytes, {"255.255.255.255", 14434}, [](const std::string& error) { ... });
//   socket->Receive(5.0, [](UdpSocket::Received r) { ... });
//
// Receive time-outs run on the app clock (simulated in headless runs), checked once per
// frame; a time-out never fires while a datagram is waiting to be handed over, and the
// sockets report to the headless clock's busy gate, so a simulated clock cannot overtake a
// datagram that has already arrived.
//
// Safety net for tests: with LV_NET_LOOPBACK_ONLY set in the environment, datagrams to any
// address outside 127.0.0.0/8 are refused (and logged) instead of sent.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

struct UdpEndpoint {
    std::string Address;  // IPv4, dotted
    uint16_t Port = 0;
    bool operator==(const UdpEndpoint&) const = default;
};

class UdpSocket {
public:
    using Ptr = std::shared_ptr<UdpSocket>;

    enum class ReceiveStatus { Datagram, TimedOut, Error };
    struct Received {
        ReceiveStatus Status = ReceiveStatus::Error;
        std::vector<uint8_t> Bytes;  // the payload, cut at MaxDatagram bytes
        size_t Length = 0;           // the datagram's own length (more than Bytes.size() when cut)
        UdpEndpoint Sender;
        std::string Error;
    };
    static constexpr size_t MaxDatagram = 2048;

    // An IPv4 socket bound to `address`:`port` (port 0: one the system chooses), with
    // broadcast sending enabled when asked. Null, with the reason in `error`, on failure.
    static Ptr Open(std::string_view address, uint16_t port, bool broadcast, std::string* error = nullptr);

    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    UdpEndpoint LocalEndpoint() const;
    bool IsOpen() const;

    // Sends one datagram; `done` gets "" or the reason it failed.
    void SendTo(std::vector<uint8_t> bytes, const UdpEndpoint& to, std::function<void(const std::string&)> done);
    // Waits for one datagram for at most `timeoutSeconds` of app time (≤ 0: no limit). One
    // receive at a time; a second one while the first waits fails at once.
    void Receive(double timeoutSeconds, std::function<void(Received)> done);
    // Closes the socket; callbacks still outstanding are dropped, not run.
    void Close();

    // An answer from a peer on another thread or process takes a moment of real time to
    // come; a headless run's simulated clock holds still this long (wall-clock seconds) at
    // the start of each receive, so that a prompt answer always beats the time-out. Short,
    // because silence is the usual outcome of a discovery.
    static constexpr double HeadlessHold = 0.25;

    // True while some open socket has a datagram waiting to be handed to the main thread, a
    // send under way, or a receive within its HeadlessHold: work the next frames depend on.
    static bool Busy();
    // Whether datagrams may go only to 127.0.0.0/8 (LV_NET_LOOPBACK_ONLY).
    static bool LoopbackOnly();
    // Whether `address` is an IPv4 address in 127.0.0.0/8.
    static bool IsLoopback(std::string_view address);

    struct State;

private:
    explicit UdpSocket(std::shared_ptr<State> state) : _state(std::move(state)) {}
    std::shared_ptr<State> _state;
};

}  // namespace lv
