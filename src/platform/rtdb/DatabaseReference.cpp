/*
 * Reads and writes JSON nodes of a database over HTTP, with each node addressed by a root and a
 * list of keys. A reference is a value: Child and WithAuth return changed copies, and Get or
 * WriteJson turns one into an Operation that owns itself through its callbacks. The operation goes
 * from Send to Answered, perhaps once more through a token renewal, then to Succeed or Fail, and
 * both pass through End. Writes to the same URL go out one after another, linked through `next`.
 * The write table and the timeout are shared without a lock, so use them from one thread.
 */
#include "platform/rtdb/DatabaseReference.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/engine/Dispatch.h"
#include "platform/engine/Log.h"
#include "platform/http/UrlEncode.h"

namespace lv {

namespace {

// Keys come from records; keep them from writing control characters into the log.
std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

// One get or set, kept alive by its request's completion callback (or, while it waits for
// an earlier write to the same node, by that write).
struct Operation : std::enable_shared_from_this<Operation> {
    bool isSet = false;
    std::string url;   // without the query
    std::string path;  // for the log
    std::string body;
    std::string credential;
    std::shared_ptr<DatabaseAuth> auth;
    DatabaseReference::OnValue onValue;
    DatabaseReference::OnDone onDone;
    DatabaseReference::OnError onError;

    std::string tokenUsed;
    // Set by the first renewal or resend, whichever comes first, so a request cannot loop on
    // refused tokens.
    bool retried = false;
    bool finished = false;
    std::shared_ptr<Operation> next;  // the write queued behind this one
    HttpRequest::Ptr request;         // the request and its callback hold each other until it ends

    void Send();
    void Answered(HttpRequest& request);
    void Fail(DatabaseError error);
    void Succeed(const std::string& body, long status);
    void End();
};

double g_timeout = 30;

// The last write made to each node, so the next one can queue behind it.
std::unordered_map<std::string, std::weak_ptr<Operation>>& LastWrites() {
    static std::unordered_map<std::string, std::weak_ptr<Operation>> writes;
    return writes;
}

// Runs again for a retry and builds a new request each time. With an auth object set, its token is
// used instead of the fixed credential.
void Operation::Send() {
    // A token known to have run out is renewed first; that counts as the one renewal.
    if (auth && !retried && auth->Expired() && auth->CanRenew()) {
        retried = true;
        // The callback holds the operation, since no request exists yet to keep it alive.
        auth->Renew([self = shared_from_this()](bool ok) {
            if (ok) self->Send();
            else self->Fail({HttpResult::Aborted, 0, "the sign-in token could not be renewed"});
        });
        return;
    }
    // Remembered so that Answered can tell whether the token has changed since this request left.
    tokenUsed = auth ? auth->IdToken() : credential;
    std::string address = url;
    if (!tokenUsed.empty()) address += "?auth=" + EscapeUrlComponent(tokenUsed);
    if (isSet) {
        request = HttpRequest::Post(std::move(address), body, "application/json");
        // Asks the server to treat the POST as a PUT, which replaces the node's value.
        request->SetRequestHeader("X-HTTP-Method-Override", "PUT");
    } else {
        request = HttpRequest::Get(std::move(address));
    }
    request->SetTimeout(g_timeout);
    request->SetOnComplete([self = shared_from_this()](HttpRequest& r) { self->Answered(r); });
    request->Send();
}

std::string MessageOf(const HttpRequest& r) {
    // The database explains a refusal as {"error": "..."}.
    auto doc = nlohmann::json::parse(r.Text(), nullptr, false);
    // Parsing without exceptions gives a discarded value for bad text, which is not an object. So
    // {"error":"denied"} yields "denied", while an HTML page falls through to the request's error
    // or, say, "HTTP 500".
    if (doc.is_object() && doc.contains("error")) {
        const auto& e = doc["error"];
        if (e.is_string()) return e.get<std::string>();
        if (e.is_object() && e.contains("message") && e["message"].is_string()) return e["message"].get<std::string>();
    }
    return r.Error().empty() ? fmt::format("HTTP {}", r.ResponseCode()) : r.Error();
}

void Operation::Answered(HttpRequest& r) {
    // Moving the request out breaks the ownership cycle and leaves the member free for the new
    // request a retry stores.
    const auto answered = std::move(request);  // the client holds it while this runs
    const long status = r.ResponseCode();
    if (r.Result() == HttpResult::Success && status >= 200 && status < 300) {
        Succeed(r.Text(), status);
        return;
    }
    DatabaseError error{r.Result(), status, r.Result() == HttpResult::ConnectionError ? r.Error() : MessageOf(r)};
    // One 401 is forgiven. If the token has changed since Send, the request is repeated with it;
    // otherwise a renewal is asked for, and its failure reports the original 401.
    if (status == 401 && auth && !retried) {
        retried = true;
        if (auth->IdToken() != tokenUsed) {
            Send();  // renewed meanwhile by another request
            return;
        }
        if (auth->CanRenew()) {
            auth->Renew([self = shared_from_this(), error](bool ok) {
                if (ok) self->Send();
                else self->Fail(error);
            });
            return;
        }
    }
    Fail(std::move(error));
}

void Operation::Succeed(const std::string& text, long status) {
    if (isSet) {
        // End comes before the callback, so a queued write leaves first and one made inside onDone
        // lines up behind it.
        End();
        if (onDone) onDone();
        return;
    }
    // A 2xx answer can still carry text that is not JSON, and that goes to onError. The text null
    // is valid and reaches onValue unchanged.
    if (!nlohmann::json::accept(text)) {
        Fail({HttpResult::Success, status, "the answer is not JSON"});
        return;
    }
    End();
    if (onValue) onValue(text);
}

void Operation::Fail(DatabaseError error) {
    Log::Warning("database {} of '{}' failed: {}", isSet ? "set" : "get", Printable(path), Printable(error.message));
    End();
    if (onError) onError(error);
}

// Runs after failures too, so a failed write does not hold up those behind it.
void Operation::End() {
    finished = true;
    if (!isSet) return;
    auto& writes = LastWrites();
    // The entry is removed only if it still names this write. With A running and B queued, the
    // entry names B and must survive the end of A.
    if (auto it = writes.find(url); it != writes.end() && it->second.lock().get() == this) writes.erase(it);
    if (auto waiting = std::move(next)) waiting->Send();
}

// Reports a request that cannot be made, in the next frame like any answer.
void FailLater(std::string path, bool isSet, std::string message, DatabaseReference::OnError onError) {
    // The log line is written at once; only the callback waits for the next frame.
    Log::Warning("database {} of '{}' not sent: {}", isSet ? "set" : "get", Printable(path), message);
    if (!onError) return;
    Dispatch::Post([onError = std::move(onError), message = std::move(message)] {
        onError({HttpResult::Aborted, 0, message});
    });
}

std::string FormatNumber(double value) {
    // Whole numbers print without a fraction; others in the shortest form that reads back.
    return fmt::format("{}", value);
}

}  // namespace

// Read on each Send, so a change also reaches queued writes and retries. Negative values become 0.
void DatabaseReference::SetRequestTimeout(double seconds) { g_timeout = seconds > 0 ? seconds : 0; }
double DatabaseReference::RequestTimeout() { return g_timeout; }

bool DatabaseReference::IsValidKey(std::string_view key) {
    if (key.empty()) return false;
    // Unsigned, so that UTF-8 bytes above 0x7F pass instead of comparing as negative.
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7F) return false;
        if (std::string_view("/.$#[]").find(static_cast<char>(c)) != std::string_view::npos) return false;
    }
    return true;
}

DatabaseReference DatabaseReference::Root(std::string_view host, std::string credential) {
    DatabaseReference ref;
    std::string root(host);
    if (root.find("://") == std::string::npos) root = "https://" + root;
    while (!root.empty() && root.back() == '/') root.pop_back();
    ref._valid = root.find_first_of("?#") == std::string::npos && root.size() > std::string_view("https://").size();
    if (!ref._valid) Log::Warning("database host '{}' is not usable", host);
    ref._root = std::move(root);
    ref._credential = std::move(credential);
    return ref;
}

// The copy stays invalid for all its descendants, so the warning is logged for the first bad key
// alone. That key is still stored and shows up in Path.
DatabaseReference DatabaseReference::Child(std::string_view key) const {
    DatabaseReference ref = *this;
    ref._keys.emplace_back(key);
    if (!IsValidKey(key)) {
        if (ref._valid) Log::Warning("database key '{}' under '{}' is not allowed", Printable(key), Printable(Path()));
        ref._valid = false;
    }
    return ref;
}

DatabaseReference DatabaseReference::WithAuth(std::shared_ptr<DatabaseAuth> auth) const {
    DatabaseReference ref = *this;
    ref._auth = std::move(auth);
    return ref;
}

std::string DatabaseReference::Path() const {
    std::string path;
    for (const auto& k : _keys) path += "/" + k;
    return path;
}

std::string DatabaseReference::Url() const {
    std::string url = _root;
    for (const auto& k : _keys) url += "/" + EscapeUrlComponent(k);
    return url + "/.json";
}

void DatabaseReference::Get(OnValue onSuccess, OnError onFailure) const {
    if (!_valid) return FailLater(Path(), false, "invalid database reference", std::move(onFailure));
    auto op = std::make_shared<Operation>();
    op->url = Url();
    op->path = Path();
    op->credential = _credential;
    op->auth = _auth;
    op->onValue = std::move(onSuccess);
    op->onError = std::move(onFailure);
    op->Send();
}

// The text is sent without being parsed, so the caller must pass complete JSON.
void DatabaseReference::SetRawJsonValue(std::string jsonText, OnDone onSuccess, OnError onFailure) const {
    WriteJson(std::move(jsonText), std::move(onSuccess), std::move(onFailure));
}

void DatabaseReference::SetValue(std::string_view text, OnDone onSuccess, OnError onFailure) const {
    // Dumping adds the quotes and escapes. The text must be UTF-8, since dump throws on other
    // bytes.
    WriteJson(nlohmann::json(std::string(text)).dump(), std::move(onSuccess), std::move(onFailure));
}

void DatabaseReference::SetNumber(double value, OnDone onSuccess, OnError onFailure) const {
    // JSON has no NaN or infinity; writing null instead would delete the node.
    if (!std::isfinite(value)) return FailLater(Path(), true, "the value is not a finite number", std::move(onFailure));
    WriteJson(FormatNumber(value), std::move(onSuccess), std::move(onFailure));
}

// Either sends the write now or hangs it behind the last unfinished one to the same URL. Writes to
// a parent or child node have other URLs and are not ordered against it.
void DatabaseReference::WriteJson(std::string json, OnDone onSuccess, OnError onFailure) const {
    if (!_valid) return FailLater(Path(), true, "invalid database reference", std::move(onFailure));
    auto op = std::make_shared<Operation>();
    op->isSet = true;
    op->url = Url();
    op->path = Path();
    op->body = std::move(json);
    op->credential = _credential;
    op->auth = _auth;
    op->onDone = std::move(onSuccess);
    op->onError = std::move(onFailure);

    auto& writes = LastWrites();
    // The table holds weak pointers, so entries of operations that are gone are cleared out here.
    std::erase_if(writes, [](const auto& entry) { return entry.second.expired(); });
    auto& last = writes[op->url];
    auto previous = last.lock();
    // Recorded before sending, so that End can find and remove the entry. For writes A, B and C in
    // a row, A holds B and B holds C, and the table names C.
    last = op;
    // A queued write is sent from the End of the one before it, so hanging it on a finished write
    // would leave it unsent.
    if (previous && !previous->finished) previous->next = op;
    else op->Send();
}

}  // namespace lv
