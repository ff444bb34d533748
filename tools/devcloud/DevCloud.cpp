/*
 * Serves password sign-in, token refresh and a JSON database over HTTP, with its state in one data
 * folder. Requests enter through Handle, which picks a branch by method and path, with the
 * database as the fallback. Sign-in hands out tokens tied to an account and its token generation,
 * and the database branch checks both against the stored account before a user reaches their own
 * node. DevCloudServer mounts the handlers, listens on its own thread and is running once its
 * constructor returns.
 */
#include "devcloud/DevCloud.h"

#include "devcloud/AtomicFile.h"
#include "devcloud/BoundedTaskQueue.h"
#include "devcloud/Crypto.h"
#include "devcloud/Routes.h"

#include <httplib.h>
#include <sys/socket.h>
#include <iostream>
#include <stdexcept>

namespace lv::devcloud {
namespace {

using nlohmann::json;

// The access rules in HandleDatabase and the path in EnsureUserRecord both depend on this first
// key.
constexpr std::string_view kUserList = "user_database";
constexpr const char* kJson = "application/json; charset=utf-8";

void SendJson(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), kJson);
}

// The database's error form: {"error": "…"}.
void DbError(httplib::Response& res, int status, const std::string& message) {
    SendJson(res, status, json{{"error", message}});
}

// The identity services' error form.
void IdentityError(httplib::Response& res, int status, const std::string& message) {
    SendJson(res, status,
             json{{"error",
                   {{"code", status},
                    {"message", message},
                    {"errors", json::array({{{"message", message}, {"domain", "global"}, {"reason", "invalid"}}})}}}});
}

// The view points into target, so that string must outlive it. "/a.json?auth=x" gives "auth=x",
// and a target without a question mark gives an empty view.
std::string_view QueryOf(const std::string& target) {
    const auto q = target.find('?');
    return q == std::string::npos ? std::string_view{} : std::string_view(target).substr(q + 1);
}

std::string_view PathOf(const std::string& target) {
    // Without a question mark find returns npos, and substr then takes the whole target.
    return std::string_view(target).substr(0, target.find('?'));
}

std::map<std::string, std::string> FieldsOf(const httplib::Request& req) {
    return RequestFields(req.get_header_value("Content-Type"), req.body);
}

// An absent field reads as empty, so a caller's test for empty text covers both cases.
std::string Field(const std::map<std::string, std::string>& fields, const std::string& name) {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string{} : it->second;
}

std::string Upper(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The data folder, made if missing, without the temporary files of a killed run.
const std::filesystem::path& PreparedDataDir(const std::filesystem::path& dir) {
    // The folder must exist before it is scanned, and the scan must come before this run writes
    // files of its own, or it could remove one still in use.
    EnsurePrivateDirectory(dir);
    RemoveLeftoverTemporaries(dir);
    return dir;
}

}  // namespace

// Preparing the folder is part of initialising _store, and the accounts and the token key rely on
// it. C++ initialises members in the order the class declares them, not in the order of this list,
// so _options must be declared first and _store ahead of _accounts and _tokens.
DevCloud::DevCloud(DevCloudOptions options)
    : _options(std::move(options)),
      _store(PreparedDataDir(_options.dataDir) / "rtdb"),
      _accounts(_options.dataDir / "accounts.json", _options.hashStrength),
      _tokens(TokenIssuer::LoadOrCreateKey(_options.dataDir / "token.key"), _options.tokenLifetime,
              _options.clock) {}

// Merges the identity fields into whatever record is there, so other data under the user stays. It
// writes nothing when localId and email are both present, which makes repeated calls cheap, and it
// keeps an existing displayName. A failed write throws.
void DevCloud::EnsureUserRecord(const std::string& project, const Account& account) {
    const std::vector<std::string> path{std::string(kUserList), account.localId};
    json record = _store.Get(project, path);
    if (!record.is_object()) record = json::object();
    if (record.contains("localId") && record.contains("email")) return;
    record["localId"] = account.localId;
    record["email"] = account.email;
    if (!record.contains("displayName")) record["displayName"] = account.displayName;
    if (auto error = _store.Set(project, path, record))
        throw std::runtime_error("cannot store the user record: " + *error);
}

// Anything but a POST to the two identity paths goes to the database branch, which does its own
// check of path and method.
void DevCloud::Handle(const httplib::Request& req, httplib::Response& res) {
    const auto path = PathOf(req.target);
    if (req.method == "POST" && path == "/identitytoolkit/v3/relyingparty/verifyPassword")
        HandleVerifyPassword(req, res);
    else if (req.method == "POST" && path == "/v1/token")
        HandleToken(req, res);
    else
        HandleDatabase(req, res);
}

void DevCloud::Mount(httplib::Server& server) {
    // 16 shifted left by 20 is 16 × 1,048,576 = 16,777,216 bytes, the largest request body the
    // server takes.
    server.set_payload_max_length(16u << 20);
    // The first wait on a connection is the keep-alive wait, later ones the read time-out.
    server.set_keep_alive_timeout(_options.idleSeconds);
    server.set_read_timeout(_options.idleSeconds, 0);
    server.set_write_timeout(5, 0);
    // The library calls this factory when it starts to listen and owns the queue it returns, so
    // nothing here deletes it.
    server.new_task_queue = [workers = _options.workers, queued = _options.maxQueued] {
        return new BoundedTaskQueue(workers, queued);
    };
    // The handler keeps a plain pointer to this object, so the DevCloud must outlive the server it
    // is mounted on.
    auto route = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
    server.Get(".*", route);
    server.Post(".*", route);
    server.Put(".*", route);
    server.Delete(".*", route);
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        try {
            // Rethrowing is how the exception behind the pointer is read. Its text goes to the
            // error stream, and the client gets only a general message.
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            std::cerr << "lumivale-devcloud: internal error: " << e.what() << "\n";
        } catch (...) {
        }
        DbError(res, 500, "Internal error.");
    });
    if (_options.logRequests)
        server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            // The query carries tokens and keys: never logged.
            std::cerr << req.method << " " << PathOf(req.target) << " " << res.status << "\n";
        });
}

void DevCloud::HandleDatabase(const httplib::Request& req, httplib::Response& res) {
    DbTarget target;
    switch (ParseDbTarget(PathOf(req.target), target)) {
        case TargetKind::NotDatabase: return DbError(res, 404, "Not found.");
        case TargetKind::Invalid: return DbError(res, 400, "Invalid path: Invalid token in path");
        case TargetKind::Database: break;
    }

    std::string method = req.method;
    if (method == "POST") {
        // A POST counts only as a carrier for PUT or DELETE, named in this header in upper or
        // lower case. Without the header the text is empty and the answer is 405.
        const std::string override = Upper(req.get_header_value("X-HTTP-Method-Override"));
        if (override != "PUT" && override != "DELETE") return DbError(res, 405, "Method not allowed.");
        method = override;
    }
    // Judged after the override is resolved, so a POST carrying DELETE counts as a write.
    const bool write = method != "GET";

    const auto query = ParseUrlEncoded(QueryOf(req.target));
    const auto authIt = query.find("auth");
    // Null means there was no auth parameter. An empty one still gives a pointer and goes on to
    // verification.
    const std::string* auth = authIt == query.end() ? nullptr : &authIt->second;
    // The order matters: the secret and the parameter must both exist before they are
    // dereferenced. Without a configured secret, no request is the admin's.
    const bool admin = _options.adminSecret && auth && ConstantTimeEquals(*auth, *_options.adminSecret);

    const auto& keys = target.keys;
    // Three cases for everyone but the admin: user_database/u1 and anything below it needs the
    // token of u1, the root and the bare user list are refused, and other nodes can be read but
    // not written.
    if (!admin) {
        if (keys.size() >= 2 && keys[0] == kUserList) {
            // A user's nodes: only with that user's own, current ID token.
            if (!auth) return DbError(res, 401, "Permission denied");
            TokenIssuer::Claims claims;
            switch (_tokens.VerifyIdToken(*auth, claims)) {
                case TokenIssuer::Status::Malformed: return DbError(res, 401, "Could not parse auth token.");
                case TokenIssuer::Status::Expired: return DbError(res, 401, "Auth token is expired");
                case TokenIssuer::Status::Valid: break;
            }
            // A valid token can outlast what it was issued for. A token of generation 1 is refused
            // once the account stands at 2, and so is one whose account is gone.
            const auto account = _accounts.FindById(claims.localId);
            if (!account || account->tokenGeneration != claims.tokenGeneration)
                return DbError(res, 401, "Auth token is expired");
            if (claims.localId != keys[1]) return DbError(res, 401, "Permission denied");
        } else if (keys.empty() || keys[0] == kUserList || write) {
            // The root and the user list would show every user; other writes are the admin's.
            return DbError(res, 401, "Permission denied");
        }
    }

    if (!write) return SendJson(res, 200, _store.Get(target.project, keys));

    // A DELETE leaves this null and then takes the same path through Set as a PUT.
    json value = nullptr;
    // TooLarge becomes 413 and InvalidData 400. Any other exception leaves this method and becomes
    // a 500 in the handler set by Mount.
    try {
        if (method == "PUT") value = ParseValue(req.body);
        // A user may store only so much: every write rewrites the project's whole file.
        const bool userNode = keys.size() >= 2 && keys[0] == kUserList;
        // The 2 stands for the list name and the user id, two keys that userNode has just made
        // sure of. The admin's writes into a user's node carry the same limit.
        const SizeLimit limit{userNode ? 2u : 0u, _options.maxUserNodeBytes};
        if (auto error = _store.Set(target.project, keys, value, limit)) {
            std::cerr << "lumivale-devcloud: cannot store project " << target.project << ": " << *error << "\n";
            return DbError(res, 500, "Could not store the data.");
        }
        // The reply is built from the normalised value, not from the request body as it came.
        SendJson(res, 200, Render(Normalize(value, keys.size())));
    } catch (const TooLarge& e) {
        DbError(res, 413, e.what());
    } catch (const InvalidData& e) {
        DbError(res, 400, e.what());
    }
}

// On false the error response is already filled in, so the caller must return without touching it.
bool DevCloud::CheckApiKey(const httplib::Request& req, httplib::Response& res) const {
    const auto query = ParseUrlEncoded(QueryOf(req.target));
    const auto key = query.find("key");
    if (key != query.end() && _options.apiKeys.count(key->second)) return true;
    IdentityError(res, 400, "API key not valid. Please pass a valid API key.");
    return false;
}

// The key and the form of the fields are checked first, so an incomplete request never reaches the
// password check.
void DevCloud::HandleVerifyPassword(const httplib::Request& req, httplib::Response& res) {
    if (!CheckApiKey(req, res)) return;
    const auto fields = FieldsOf(req);
    const std::string email = Field(fields, "email");
    const std::string password = Field(fields, "password");
    if (!Accounts::IsPlausibleEmail(email)) return IdentityError(res, 400, "INVALID_EMAIL");
    if (password.empty()) return IdentityError(res, 400, "MISSING_PASSWORD");

    Account account;
    switch (_accounts.Verify(email, password, &account)) {
        case Accounts::Check::EmailNotFound: return IdentityError(res, 400, "EMAIL_NOT_FOUND");
        case Accounts::Check::InvalidPassword: return IdentityError(res, 400, "INVALID_PASSWORD");
        case Accounts::Check::Ok: break;
    }
    SendJson(res, 200,
             json{{"kind", "identitytoolkit#VerifyPasswordResponse"},
                  {"localId", account.localId},
                  {"email", account.email},
                  {"displayName", account.displayName},
                  {"idToken", _tokens.IssueIdToken(account)},
                  {"registered", true},
                  {"refreshToken", _tokens.IssueRefreshToken(account)},
                  {"expiresIn", std::to_string(_tokens.LifetimeSeconds())}});
}

// Trades a refresh token for a new ID token. The refresh token itself is not renewed: the same one
// goes back to the client, and it is accepted only while its generation matches the account's.
void DevCloud::HandleToken(const httplib::Request& req, httplib::Response& res) {
    if (!CheckApiKey(req, res)) return;
    const auto fields = FieldsOf(req);
    if (Field(fields, "grant_type") != "refresh_token") return IdentityError(res, 400, "INVALID_GRANT_TYPE");
    const std::string refresh = Field(fields, "refresh_token");
    if (refresh.empty()) return IdentityError(res, 400, "MISSING_REFRESH_TOKEN");

    TokenIssuer::Claims claims;
    if (_tokens.VerifyRefreshToken(refresh, claims) != TokenIssuer::Status::Valid)
        return IdentityError(res, 400, "INVALID_REFRESH_TOKEN");
    const auto account = _accounts.FindById(claims.localId);
    if (!account) return IdentityError(res, 400, "USER_NOT_FOUND");
    // A replaced password ends the sessions made with the old one.
    if (account->tokenGeneration != claims.tokenGeneration) return IdentityError(res, 400, "TOKEN_EXPIRED");

    const std::string idToken = _tokens.IssueIdToken(*account);
    // access_token and id_token carry the same string, and the lifetime goes out as text, not as a
    // number.
    SendJson(res, 200,
             json{{"access_token", idToken},
                  {"expires_in", std::to_string(_tokens.LifetimeSeconds())},
                  {"token_type", "Bearer"},
                  {"refresh_token", refresh},
                  {"id_token", idToken},
                  {"user_id", account->localId}});
}

// Binds on the calling thread, so a bind error surfaces as an exception here and the port is known
// before the listening thread starts.
DevCloudServer::DevCloudServer(DevCloud& cloud, const std::string& host, int port)
    : _server(std::make_unique<httplib::Server>()) {
    cloud.Mount(*_server);
    // The library listens with a backlog of 5, so a burst of clients loses connection
    // attempts (each retried only after a second); the backlog is raised once bound.
    int listening = -1;
    // This callback replaces the library's default one, hence the explicit call to it. It captures
    // a local by reference, so it may run only while this constructor does; the bind below
    // triggers it.
    _server->set_socket_options([&listening](socket_t sock) {
        httplib::default_socket_options(sock);
        listening = sock;
    });
    // Port 0 lets the system choose a free port, and _port then holds the chosen number.
    if (port == 0) {
        _port = _server->bind_to_any_port(host);
        if (_port <= 0) throw std::runtime_error("cannot bind " + host);
    } else {
        if (!_server->bind_to_port(host, port)) throw std::runtime_error("cannot bind " + host + ":" + std::to_string(port));
        _port = port;
    }
    // Calling listen again on a socket that already listens only changes its backlog.
    if (listening >= 0) ::listen(listening, SOMAXCONN);
    // One request per connection: an idle kept-alive connection would hold Stop() for the
    // whole keep-alive time.
    _server->set_keep_alive_max_count(1);
    _thread = std::thread([this] {
        _server->listen_after_bind();
        // Set once listening ends for whatever reason, so the wait below also ends when the server
        // never came up.
        _returned = true;
    });
    // stop() before the thread listens does nothing, so Stop() could wait forever. The thread
    // either marks the server running or returns, so this wait ends.
    while (!_server->is_running() && !_returned) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!_server->is_running()) {
        // The destructor does not run when a constructor throws, and destroying a thread that is
        // still joinable terminates the program, so it is joined first.
        _thread.join();
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(_port));
    }
}

DevCloudServer::~DevCloudServer() { Stop(); }

// Stopping makes listen_after_bind return, which lets the join finish. A second call, such as the
// destructor's after an explicit one, finds no thread left to join.
void DevCloudServer::Stop() {
    if (_server) _server->stop();
    if (_thread.joinable()) _thread.join();
}

}  // namespace lv::devcloud
