/*
 * Answers discovery datagrams on one UDP socket served by a single asio thread. Start binds the
 * socket and posts the first receive; its handler compares the datagram with the text expected for
 * each brand, replies to the sender on a match and queues the next receive. Stop has the socket
 * closed on that same thread, then joins it. Both callbacks run on the asio thread, so they must
 * not call Stop, which would join the thread it runs on.
 */
#include "content-server/DiscoveryResponder.h"

#include <asio.hpp>
#include <fmt/format.h>

#include <array>

namespace lv::cs {

namespace {
constexpr const char* kVersion = "0.2";
constexpr size_t kLogged = 120;
}  // namespace

struct DiscoveryResponder::Impl {
    asio::io_context io;
    // Built from io, so io has to stay declared before it.
    asio::ip::udp::socket socket{io};
    // Shared by successive receives: one is pending at a time, and the handler copies text and
    // address out before queuing the next.
    std::array<char, 2048> buffer{};
    asio::ip::udp::endpoint sender;
    std::thread thread;
};

DiscoveryResponder::DiscoveryResponder(std::set<std::string> brands, LogLine log, OnAnswer onAnswer)
    : _brands(std::move(brands)), _log(std::move(log)), _onAnswer(std::move(onAnswer)) {}

DiscoveryResponder::~DiscoveryResponder() { Stop(); }

std::string DiscoveryResponder::ClientText(const std::string& brand) { return "NWECS Client " + brand + " " + kVersion; }
std::string DiscoveryResponder::ServerText(const std::string& brand) { return "NWECS Server " + brand + " " + kVersion; }

bool DiscoveryResponder::Start(const std::string& address, uint16_t port, std::string* error) {
    Stop();
    // Held locally until the bind succeeds, so a failed Start leaves _impl empty.
    auto impl = std::make_unique<Impl>();
    asio::error_code ec;
    const auto a = asio::ip::make_address_v4(address, ec);
    if (!ec) impl->socket.open(asio::ip::udp::v4(), ec);
    if (!ec) impl->socket.bind({a, port}, ec);
    if (ec) {
        if (error) *error = fmt::format("cannot listen for discovery on UDP {}:{}: {}", address, port, ec.message());
        return false;
    }
    _port = impl->socket.local_endpoint(ec).port();

    Impl* raw = impl.get();
    auto receive = std::make_shared<std::function<void()>>();
    *receive = [this, raw, receive] {
        raw->socket.async_receive_from(asio::buffer(raw->buffer), raw->sender, [this, raw, receive](const asio::error_code& e, size_t n) {
            if (e == asio::error::operation_aborted) return;
            if (!e) {
                const std::string text(raw->buffer.data(), n);
                const std::string from = raw->sender.address().to_string();
                bool answered = false;
                for (const std::string& brand : _brands) {
                    if (text != ClientText(brand)) continue;
                    const std::string reply = ServerText(brand);
                    asio::error_code sendError;
                    raw->socket.send_to(asio::buffer(reply), raw->sender, 0, sendError);
                    if (sendError) _log(fmt::format("discovery: cannot answer {}: {}", from, sendError.message()));
                    else _log(fmt::format("discovery: answered {} for brand {:?}", from, brand));
                    if (_onAnswer) _onAnswer(from, brand);
                    answered = true;
                    break;
                }
                if (!answered)
                    _log(fmt::format("discovery: ignored {:?} from {}", std::string_view(text).substr(0, kLogged), from));
            }
            (*receive)();
        });
    };
    // Posted before the thread starts so that run() finds work; with none it would return at once.
    asio::post(impl->io, [receive] { (*receive)(); });
    impl->thread = std::thread([raw, receive]() mutable {
        raw->io.run();
        *receive = nullptr;  // breaks the self-reference
    });
    _impl = std::move(impl);
    return true;
}

void DiscoveryResponder::Stop() {
    if (!_impl) return;
    // An asio socket must not be used from two threads at once, hence the close is posted instead
    // of done here.
    asio::post(_impl->io, [raw = _impl.get()] {
        asio::error_code ec;
        raw->socket.close(ec);
    });
    if (_impl->thread.joinable()) _impl->thread.join();
    _impl.reset();
}

}  // namespace lv::cs
