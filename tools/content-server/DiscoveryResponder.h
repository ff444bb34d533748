#pragma once
// The content server's half of the discovery handshake: on its UDP port it answers
// "NWECS Client <brand> 0.2" for every brand it serves with "NWECS Server <brand> 0.2",
// sent to the asker's address and port. Anything else is logged (escaped) and ignored.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace lv::cs {

class DiscoveryResponder {
public:
    using LogLine = std::function<void(const std::string&)>;
    // Called for every answered request with the asker's address.
    using OnAnswer = std::function<void(const std::string& address, const std::string& brand)>;

    DiscoveryResponder(std::set<std::string> brands, LogLine log, OnAnswer onAnswer = {});
    ~DiscoveryResponder();
    DiscoveryResponder(const DiscoveryResponder&) = delete;
    DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

    // Binds `address`:`port` (0: one the system chooses) and answers on a thread of its
    // own. A broadcast address such as 127.255.255.255 may be bound too: then only
    // datagrams sent to it arrive. False, with the reason, when the port cannot be had.
    bool Start(const std::string& address, uint16_t port, std::string* error);
    void Stop();
    uint16_t Port() const { return _port; }

    // The texts of the handshake.
    static std::string ClientText(const std::string& brand);
    static std::string ServerText(const std::string& brand);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::set<std::string> _brands;
    LogLine _log;
    OnAnswer _onAnswer;
    uint16_t _port = 0;
};

}  // namespace lv::cs
