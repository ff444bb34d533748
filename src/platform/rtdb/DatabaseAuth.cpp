/*
 * Holds a user's ID token with its expiry and runs at most one renewal at a time for all requests
 * that need one. Renew queues the caller and hands the renewer a callback backed by a RenewCall,
 * which reports to Finished whether it is called or dropped. Finished stores the token and answers
 * the whole queue. Nothing is locked, so the calls must not overlap across threads.
 */
#include "platform/rtdb/DatabaseAuth.h"

#include "platform/engine/Dispatch.h"

namespace lv {

// One renewal handed to the renewer; notices when the renewer lets it go uncalled.
struct RenewCall {
    // Weak, so a renewal still running does not keep the auth object alive; a late answer is then
    // ignored.
    std::weak_ptr<DatabaseAuth> auth;
    bool called = false;

    void Finish(std::optional<std::string> token) {
        if (called) return;
        called = true;
        if (auto a = auth.lock()) a->Finished(std::move(token), false);
    }
    // Runs when the last copy of the callback is gone.
    ~RenewCall() {
        if (!called)
            if (auto a = auth.lock()) a->Finished(std::nullopt, true);
    }
};

std::shared_ptr<DatabaseAuth> DatabaseAuth::Make(std::string idToken, Renewer renewer) {
    auto auth = std::make_shared<DatabaseAuth>(Key());
    auth->SetIdToken(std::move(idToken));
    auth->_renewer = std::move(renewer);
    return auth;
}

namespace {
constexpr auto kExpiryMargin = std::chrono::seconds(30);
}

void DatabaseAuth::SetIdToken(std::string idToken, double expiresInSeconds) {
    _idToken = std::move(idToken);
    _expiresAt = {};
    // Zero or less leaves the time point at its default, which Expired reads as unknown.
    if (expiresInSeconds > 0)
        _expiresAt = std::chrono::system_clock::now() +
                     std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(expiresInSeconds));
}

// With an expiry 3600 seconds away this turns true after 3570.
bool DatabaseAuth::Expired() const {
    return _expiresAt != std::chrono::system_clock::time_point{} && std::chrono::system_clock::now() + kExpiryMargin >= _expiresAt;
}

void DatabaseAuth::Renew(std::function<void(bool ok)> done) {
    if (!_renewer) {
        if (done) done(false);
        return;
    }
    _waiting.push_back(std::move(done));
    // An empty `done` is queued too, because the queue's length is what marks a renewal as
    // running.
    if (_waiting.size() > 1) return;  // one renewal at a time
    auto call = std::make_shared<RenewCall>();
    call->auth = weak_from_this();
    auto renewer = _renewer;  // the renewer may replace itself
    renewer([call](std::optional<std::string> token) { call->Finish(std::move(token)); });
}

void DatabaseAuth::Finished(std::optional<std::string> token, bool dropped) {
    const bool ok = token && !token->empty();
    // A renewer that already stored this same token through SetIdToken, with a new expiry, keeps
    // that expiry.
    if (ok && *token != _idToken) {
        _idToken = std::move(*token);
        _expiresAt = {};
    }
    // Emptied before the callbacks run, so one that calls Renew again starts a new renewal.
    auto waiting = std::move(_waiting);
    _waiting.clear();
    if (dropped) {
        // Dropped renewals end wherever the renewer let go (even mid-teardown): answer the
        // waiting requests from the next frame instead.
        Dispatch::Post([waiting = std::move(waiting)] {
            for (auto& fn : waiting)
                if (fn) fn(false);
        });
        return;
    }
    for (auto& fn : waiting)
        if (fn) fn(ok);
}

}  // namespace lv
