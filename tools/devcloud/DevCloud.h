#pragma once
// The stand-in's services and its HTTP routes:
//   GET, PUT, DELETE (also POST with X-HTTP-Method-Override) on /<project>/<path>/.json
//   POST /identitytoolkit/v3/relyingparty/verifyPassword?key=…
//   POST /v1/token?key=…  (grant_type=refresh_token)
// A data folder holds accounts.json, token.key and rtdb/<project>.json.
#include "devcloud/Accounts.h"
#include "devcloud/TokenIssuer.h"
#include "devcloud/TreeStore.h"

#include <atomic>
#include <cstddef>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace lv::devcloud {

struct DevCloudOptions {
    std::filesystem::path dataDir;
    std::set<std::string> apiKeys;          // accepted "key" values; none accepts nothing
    std::optional<std::string> adminSecret;  // `auth` value that may write anywhere
    std::chrono::seconds tokenLifetime{3600};
    HashStrength hashStrength = HashStrength::Interactive;
    TokenIssuer::Clock clock = TokenIssuer::SystemClock;
    // One line per request (method, path without query, status) on stderr.
    bool logRequests = false;

    // Serving limits of a development stand-in (the README says what it is not hardened for).
    // Connections are served by `workers` threads; at most `maxQueued` more wait for one, the
    // rest wait in the system's listen backlog. A connection that sends nothing for
    // `idleSeconds` is closed, so idle clients cannot hold the workers for long.
    std::size_t workers = 64;
    std::size_t maxQueued = 256;
    int idleSeconds = 2;
    // The whole tree under one user's node ("user_database"/<localId>), as JSON text; a write
    // that would make it larger is refused (413) and changes nothing.
    std::size_t maxUserNodeBytes = std::size_t{1} << 20;
};

class DevCloud {
public:
    explicit DevCloud(DevCloudOptions options);

    TreeStore& Store() { return _store; }
    Accounts& Users() { return _accounts; }
    const TokenIssuer& Tokens() const { return _tokens; }

    // Adds every route and the serving limits to `server`.
    void Mount(httplib::Server& server);

    // Answers one request, as the mounted routes do.
    void Handle(const httplib::Request& req, httplib::Response& res);

    // The user record the app reads after sign-in, made when it is missing.
    void EnsureUserRecord(const std::string& project, const Account& account);

private:
    void HandleDatabase(const httplib::Request& req, httplib::Response& res);
    void HandleVerifyPassword(const httplib::Request& req, httplib::Response& res);
    void HandleToken(const httplib::Request& req, httplib::Response& res);
    bool CheckApiKey(const httplib::Request& req, httplib::Response& res) const;

    DevCloudOptions _options;
    TreeStore _store;
    Accounts _accounts;
    TokenIssuer _tokens;
};

// Serves a DevCloud on its own thread until stopped.
class DevCloudServer {
public:
    // Port 0 lets the system choose. Returns once the server listens; throws when the address
    // cannot be bound.
    DevCloudServer(DevCloud& cloud, const std::string& host = "127.0.0.1", int port = 0);
    ~DevCloudServer();
    DevCloudServer(const DevCloudServer&) = delete;
    DevCloudServer& operator=(const DevCloudServer&) = delete;

    int Port() const { return _port; }
    void Stop();

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    std::atomic<bool> _returned{false};  // the serving thread is done
    int _port = 0;
};

}  // namespace lv::devcloud
