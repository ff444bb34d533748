#pragma once
// The ID token that requests on a signed-in user's nodes carry as the `auth` query
// parameter, and the hook that renews it when the database refuses it (401). The sign-in
// code owns one per signed-in user and supplies the renewer.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lv {

class DatabaseAuth : public std::enable_shared_from_this<DatabaseAuth> {
    struct Key { explicit Key() = default; };

public:
    // Called back with the new ID token, or nullopt when it could not be renewed. A renewer
    // that drops it without calling counts as a failed renewal.
    using Renewed = std::function<void(std::optional<std::string> idToken)>;
    using Renewer = std::function<void(Renewed done)>;

    static std::shared_ptr<DatabaseAuth> Make(std::string idToken, Renewer renewer = {});
    explicit DatabaseAuth(Key) {}

    const std::string& IdToken() const { return _idToken; }
    // `expiresInSeconds` as the identity service gives it; 0 when unknown. A renewal that
    // brings a different token forgets the expiry unless the renewer sets it again first.
    void SetIdToken(std::string idToken, double expiresInSeconds = 0);
    // True from shortly before the expiry on, so a request is not sent with a token that
    // runs out on the way.
    bool Expired() const;
    void SetRenewer(Renewer renewer) { _renewer = std::move(renewer); }
    bool CanRenew() const { return static_cast<bool>(_renewer); }

    // Asks the renewer for a new token; callers arriving while a renewal runs share it.
    // done(true) once the new token is in place.
    void Renew(std::function<void(bool ok)> done);

private:
    friend struct RenewCall;
    void Finished(std::optional<std::string> token, bool dropped);

    std::string _idToken;
    std::chrono::system_clock::time_point _expiresAt{};
    Renewer _renewer;
    std::vector<std::function<void(bool)>> _waiting;
};

}  // namespace lv
