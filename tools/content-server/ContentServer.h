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
#include "content-server/ServerStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace lv::cs {

struct ServerOptions {
    std::filesystem::path root;
    std::set<std::string> brands;
    std::string bind = "0.0.0.0";           // HTTP
    uint16_t dataPort = 14435;              // 0: one the system chooses
    std::string discoveryBind = "0.0.0.0";  // UDP; a broadcast address limits it to broadcasts
    uint16_t discoveryPort = 14434;
    size_t threads = 32;                    // headsets served at once
    int writeTimeoutSeconds = 20;           // a client that stops reading is dropped after this
    // An idle connection is kept this long for the headset's next request (also the time a
    // new connection has to send its first one); stopping the server waits for idle
    // connections as long. At least 1.
    int keepAliveSeconds = 1;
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
    void Routes();
    void ServeFile(const httplib::Request& req, httplib::Response& res, const std::filesystem::path& file);
    void Note(const std::string& address, const std::function<void(ClientRecord&)>& change);
    void LogRequest(const httplib::Request& req, int status, uint64_t bytes, const char* outcome);

    ServerOptions _options;
    ServerStore _store;
    LogLine _log;
    DiscoveryResponder _discovery;
    std::unique_ptr<httplib::Server> _http;
    std::thread _thread;
    uint16_t _dataPort = 0;
    mutable std::mutex _mutex;
    std::map<std::string, ClientRecord> _clients;
};

}  // namespace lv::cs
