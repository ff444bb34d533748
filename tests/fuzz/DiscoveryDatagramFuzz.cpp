// The content server's discovery responder against any datagram, over loopback: it answers
// exactly the handshake of a brand it serves, ignores everything else, and keeps answering.
// After each datagram a known request follows, whose answer marks the end of that input.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "FuzzSupport.h"
#include "content-server/DiscoveryResponder.h"

using namespace lv;
using lv::cs::DiscoveryResponder;

namespace {

constexpr size_t kReceiveBuffer = 2048;  // the responder's own

struct Loopback {
    DiscoveryResponder responder{{"demo", "serene", "probe"}, [](const std::string&) {}};
    int fd = -1;
    sockaddr_in to{};
};

Loopback& Net() {
    static Loopback* net = [] {
        auto* n = new Loopback();
        std::string error;
        LV_FUZZ_CHECK(n->responder.Start("127.0.0.1", 0, &error));
        n->fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in self{};
        self.sin_family = AF_INET;
        self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        LV_FUZZ_CHECK(::bind(n->fd, reinterpret_cast<sockaddr*>(&self), sizeof self) == 0);
        // Long enough to ride out a stalled machine (a run beside an out-of-memory kill waited
        // over 5 s); a responder that stopped answering still fails well inside -timeout.
        timeval wait{20, 0};
        ::setsockopt(n->fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        n->to.sin_family = AF_INET;
        n->to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        n->to.sin_port = htons(n->responder.Port());
        return n;
    }();
    return *net;
}

void Send(std::string_view bytes) {
    Loopback& n = Net();
    ssize_t sent = -1;
    for (int tries = 0; tries < 100 && sent < 0; ++tries) {
        sent = ::sendto(n.fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&n.to), sizeof n.to);
        if (sent < 0 && errno != EINTR) break;
    }
    LV_FUZZ_CHECK(sent == static_cast<ssize_t>(bytes.size()));
}

std::string Receive() {
    char buffer[4096];
    ssize_t got = -1;
    // libFuzzer's timer signal interrupts the wait; a few retries, each bounded by the
    // socket's receive time-out.
    for (int tries = 0; tries < 100 && got < 0; ++tries) {
        got = ::recv(Net().fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno != EINTR) break;
    }
    LV_FUZZ_CHECK(got >= 0);  // the responder still answers
    return std::string(buffer, static_cast<size_t>(got));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    Net();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 60000) return 0;  // more than a UDP datagram carries
    const std::string text(fuzz::Text(data, size));
    std::string expected;
    if (size <= kReceiveBuffer)
        for (const std::string brand : {"demo", "serene", "probe"})
            if (text == DiscoveryResponder::ClientText(brand)) expected = DiscoveryResponder::ServerText(brand);
    Send(text);
    Send(DiscoveryResponder::ClientText("probe"));
    if (!expected.empty()) LV_FUZZ_CHECK(Receive() == expected);
    LV_FUZZ_CHECK(Receive() == DiscoveryResponder::ServerText("probe"));
    return 0;
}
