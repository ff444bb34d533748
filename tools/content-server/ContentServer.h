#pragma once
// lumivale-content-server's service: the discovery responder on UDP and, over HTTP on the
// data port, "package" (what the folder holds), "database" (the catalogue it mirrors),
// "content/<kind>/<Id>/data|thumb" (the files) and a plain status page at "/". One log
// line per request.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content-server/DiscoveryResponder.h"
#include "content-server/HttpServer.h"
#include "content-server/ServerStore.h"

namespace lv::cs {

struct ServerOptions {
    std::filesystem::path root;
    std::set<std::string> brands;
    std::string bind = "0.0.0.0";           // HTTP
    uint16_t dataPort = 14435;              // 0: one the system chooses
    std::string discoveryBind = "0.0.0.0";  // UDP; a broadcast address limits it to broadcasts
    uint16_t discoveryPort = 14434;
    size_t threads = 0;                     // HTTP worker threads; 0: one per core (at most 8)
    int writeTimeoutSeconds = 20;           // a client that stops reading is dropped after this
    int keepAliveSeconds = 5;               // an idle connection waits this long for the next request
    // Bytes per second for each file transfer; 0: no limit (a clinic's Wi-Fi shared with
    // other work, or tests that need a transfer to last).
    uint64_t rateLimit = 0;
};

// What the server remembers of one headset (by address).
struct ClientRecord {
    std::chrono::system_clock::time_point firstSeen, lastSeen, lastPackage;
    uint64_t requests = 0, files = 0, bytes = 0;
    bool discovered = false;
};

class ContentServer {
public:
    using LogLine = std::function<void(const std::string&)>;

    explicit ContentServer(ServerOptions options, LogLine log = {});
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Binds both ports and starts serving on threads of its own.
    bool Start(std::string* error);
    void Stop();
    uint16_t DataPort() const { return _dataPort; }
    uint16_t DiscoveryPort() const { return _discovery.Port(); }
    const ServerOptions& Options() const { return _options; }

    std::map<std::string, ClientRecord> Clients() const;
    std::string StatusPage() const;

private:
    HttpResponse Handle(const HttpRequest& req);
    HttpResponse File(int fd);
    void Note(const std::string& address, const std::function<void(ClientRecord&)>& change);

    ServerOptions _options;
    ServerStore _store;
    LogLine _log;
    DiscoveryResponder _discovery;
    std::unique_ptr<HttpServer> _http;
    uint16_t _dataPort = 0;
    mutable std::mutex _mutex;
    std::map<std::string, ClientRecord> _clients;
};

}  // namespace lv::cs
