#pragma once
// The sign-in service: e-mail and password against the brand's identity service, then the
// user's record from the brand's database, which becomes the current User. With remember-me
// the identity service's answer is kept in protected storage ("UsersData") and signs the
// user in again at the next start; when the cloud cannot be reached then, the user is
// signed in from it alone and the app goes offline. It also hosts the catalogue reads.
//
// Tokens: the ID and refresh tokens of the answer stay out of User. They are held here, in
// memory, for the requests on the user's nodes (sent as `auth`, renewed once through the
// secure-token service when expired or refused), and in the remembered answer.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/User.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"
#include "platform/rtdb/DatabaseAuth.h"

namespace lv {

class Auth : public Component {
public:
    // Expired: the remembered sign-in was refused by the cloud (password changed, account
    // replaced); it is forgotten and the user signs in again.
    enum class Error { None = 0, InvalidEmail = 1, EmailNotFound = 2, InvalidPassword = 3, Network = 4, Other = 5, Expired = 6 };

    static inline Handle<Auth> Instance;
    // Instance while it still exists.
    static Auth* Live() { return Instance.Get(); }
    // The signed-in user; none while nobody is.
    static inline std::optional<FbDatabase::User> User;
    // Raised when a user has been signed in (also automatically, also offline).
    static inline Event<> OnUserLogin;

    static constexpr std::string_view UserKey = "UsersData";
    // The identity service's error messages, upper case.
    static inline const std::map<std::string, Error, std::less<>> Messages{
        {"INVALID_EMAIL", Error::InvalidEmail},
        {"EMAIL_NOT_FOUND", Error::EmailNotFound},
        {"INVALID_PASSWORD", Error::InvalidPassword},
    };

    // What sign-in drives in the services above this module, which listen or set the hook.
    // Raised by automatic sign-in: true when it found the cloud unreachable and signed the
    // user in offline, false when the cloud answered.
    static inline Event<bool> OnOfflineMode;
    // Raised when the user signs out, before the switch to the start scene.
    static inline Event<> OnUserLogout;
    // Returns to the start scene after the current frame; set by the scene controller
    // (without one the start scene loads by name).
    static inline std::function<void()> LoadStartScene;

    // Signs in; `remember` keeps the answer for automatic sign-in. The callback gets None
    // once the user's record has been read. Stops an earlier sign-in still running.
    void LogIn(std::string user, std::string pass, bool remember, std::function<void(Error)> callback);
    // Signs in from the remembered answer; Other at once when there is none. When the cloud
    // cannot be reached the user is signed in from it (offline); when the cloud refuses its
    // tokens (the renewal is refused), it is forgotten and the answer is Expired.
    void TryAutoLogin(std::function<void(Error)> callback);
    // Signs out, forgets the remembered answer and returns to the start scene.
    static void LogOut();

    // The signed-in user's tokens for requests on the user's nodes; null when nobody is
    // signed in with a token.
    static std::shared_ptr<DatabaseAuth> Session() { return _session; }

    // The error of an identity service refusal body: its error.message upper-cased and
    // looked up in Messages; Other otherwise.
    static Error ErrorOf(std::string_view body);

    // Forgets the user, the tokens, the listeners and the hook (Engine::Reset runs it).
    static void ResetForTests();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline const ResetRegistry::Entry _reset{&ResetForTests};
    Routine SignInRoutine(std::string user, std::string pass, bool remember, std::function<void(Error)> callback);
    Routine AutoSignInRoutine(FbDatabase::User stored, std::function<void(Error)> callback);

    // Takes the tokens out of `answer` into a new session for its localId. `fresh`: the
    // answer has just arrived, so its expiresIn counts from now.
    static void StartSession(FbDatabase::User& answer, bool fresh);
    static void RenewToken(DatabaseAuth::Renewed done);
    static void Remember(const FbDatabase::User& answer);
    static void RememberRenewedTokens(const std::string& idToken, const std::string& refreshToken);

    static inline std::shared_ptr<DatabaseAuth> _session;
    static inline std::string _sessionUser;      // localId the tokens belong to
    static inline std::string _refreshToken;
    // The secure-token service refused the session's refresh token (it answered 400, 401 or
    // 403), as opposed to not answering.
    static inline bool _renewalRefused = false;
};

}  // namespace lv
