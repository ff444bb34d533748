#pragma once
// A node of a realtime JSON database, reached over its REST interface:
//   get  → GET  <root>/<key>/<key>/.json
//   set  → POST <root>/<key>/.json with "Content-Type: application/json" and
//          "X-HTTP-Method-Override: PUT", the JSON text as the body
// The root is "<scheme>://<host>[/<prefix>]" ("https://" is assumed without a scheme).
// Keys are single path segments: a key the database does not allow (empty, or holding
// / . $ # [ ] or a control character) makes the reference invalid, and every request on
// it fails without being sent; other keys are percent-escaped, so a key can never change
// which node is addressed.
//
// Handlers run on the main thread between frames. Writes to the same node go out one
// after the other, in the order they were made.
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/HttpRequest.h"
#include "platform/rtdb/DatabaseAuth.h"

namespace lv {

struct DatabaseError {
    HttpResult result = HttpResult::ConnectionError;  // Aborted is used for requests never sent
    long status = 0;                                   // HTTP status, 0 without an answer
    std::string message;
};

class DatabaseReference {
public:
    using OnValue = std::function<void(const std::string& rawJson)>;
    using OnDone = std::function<void()>;
    using OnError = std::function<void(const DatabaseError& error)>;

    DatabaseReference() = default;  // invalid

    // `credential`, when not empty, is sent as the `auth` parameter of every request.
    static DatabaseReference Root(std::string_view host, std::string credential = {});
    DatabaseReference Child(std::string_view key) const;
    // Requests on this reference and its children carry the token of `auth` (instead of
    // the credential) and renew it once on a 401.
    DatabaseReference WithAuth(std::shared_ptr<DatabaseAuth> auth) const;

    bool IsValid() const { return _valid; }
    // The last key ("" for the root).
    std::string Key() const { return _keys.empty() ? std::string() : _keys.back(); }
    // "/a/b" with the keys as given; "" for the root.
    std::string Path() const;
    // The REST address without the `auth` parameter (safe to log).
    std::string Url() const;

    // The node's JSON text ("null" when it does not exist). An answer that is not JSON
    // counts as a failure.
    void Get(OnValue onSuccess, OnError onFailure = {}) const;
    // Replaces the node's value with a JSON text.
    void SetRawJsonValue(std::string jsonText, OnDone onSuccess = {}, OnError onFailure = {}) const;
    // Replaces the node's value with a plain value written as JSON. A number that JSON
    // cannot hold (NaN, infinity) fails without being sent.
    template <class T>
        requires std::integral<T> || std::floating_point<T>
    void SetValue(T value, OnDone onSuccess = {}, OnError onFailure = {}) const {
        if constexpr (std::same_as<T, bool>) WriteJson(value ? "true" : "false", std::move(onSuccess), std::move(onFailure));
        else if constexpr (std::floating_point<T>) SetNumber(static_cast<double>(value), std::move(onSuccess), std::move(onFailure));
        else if constexpr (std::signed_integral<T>) WriteJson(std::to_string(static_cast<long long>(value)), std::move(onSuccess), std::move(onFailure));
        else WriteJson(std::to_string(static_cast<unsigned long long>(value)), std::move(onSuccess), std::move(onFailure));
    }
    // A text value, written as a JSON string.
    void SetValue(std::string_view text, OnDone onSuccess = {}, OnError onFailure = {}) const;

    static bool IsValidKey(std::string_view key);

    // Limit for each request, so a server that never answers still gets the failure
    // handler called; 30 s unless set, 0 for none.
    static void SetRequestTimeout(double seconds);
    static double RequestTimeout();

private:
    void SetNumber(double value, OnDone onSuccess, OnError onFailure) const;
    void WriteJson(std::string json, OnDone onSuccess, OnError onFailure) const;

    std::string _root;
    std::vector<std::string> _keys;
    std::string _credential;
    std::shared_ptr<DatabaseAuth> _auth;
    bool _valid = false;
};

}  // namespace lv
