#include "data/Auth.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "data/Analytics.h"
#include "data/Database.h"
#include "data/Endpoint.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Singleton.h"
#include "platform/http/HttpRequest.h"
#include "platform/json/Json.h"
#include "platform/settings/ProtectedStorage.h"

namespace lv {

namespace {

// The identity service and the token service answer within this; a silent server must not
// leave the sign-in waiting for ever.
constexpr double kIdentityTimeout = 30;

struct UserAnswer {
    bool answered = false;
    std::optional<FbDatabase::User> user;
};

double SecondsOf(const std::optional<std::string>& text) {
    if (!text || text->empty()) return 0;
    char* end = nullptr;
    const double v = std::strtod(text->c_str(), &end);
    return end && *end == '\0' && v > 0 ? v : 0;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The record as the current user: tokens never ride in it, and its id is the one the
// sign-in was for (a record naming another id must not steer writes elsewhere).
FbDatabase::User AsSignedIn(FbDatabase::User record, const std::string& localId) {
    record.idToken.reset();
    record.refreshToken.reset();
    if (record.localId != localId) {
        if (record.localId && !record.localId->empty())
            Log::Warning("the user record names another user id; the signed-in id is kept");
        record.localId = localId;
    }
    return record;
}

}  // namespace

void Auth::Awake() { Singleton(this, Instance); }

void Auth::OnDestroy() { SingletonDestroy(this, Instance); }

Auth::Error Auth::ErrorOf(std::string_view body) {
    const auto doc = nlohmann::json::parse(body, nullptr, false);
    if (!doc.is_object()) return Error::Other;
    const auto error = doc.find("error");
    if (error == doc.end() || !error->is_object()) return Error::Other;
    const auto message = error->find("message");
    if (message == error->end() || !message->is_string()) return Error::Other;
    const auto found = Messages.find(Upper(message->get_ref<const std::string&>()));
    return found == Messages.end() ? Error::Other : found->second;
}

// ---- tokens ----

void Auth::StartSession(FbDatabase::User& answer, bool fresh) {
    _renewalRefused = false;
    _sessionUser = answer.localId.value_or(std::string());
    _refreshToken = answer.refreshToken.value_or(std::string());
    const std::string idToken = answer.idToken.value_or(std::string());
    answer.idToken.reset();
    answer.refreshToken.reset();
    if (idToken.empty() && _refreshToken.empty()) {
        _session.reset();
        return;
    }
    _session = DatabaseAuth::Make(idToken, &Auth::RenewToken);
    // A remembered answer is of unknown age: its token is tried and renewed when refused.
    if (fresh) _session->SetIdToken(idToken, SecondsOf(answer.expiresIn));
}

void Auth::RenewToken(DatabaseAuth::Renewed done) {
    if (_refreshToken.empty()) {
        done(std::nullopt);
        return;
    }
    std::weak_ptr<DatabaseAuth> forSession = _session;
    auto request = HttpRequest::PostForm(Endpoint::TokenUrl(),
                                         {{"grant_type", "refresh_token"}, {"refresh_token", _refreshToken}});
    request->SetTimeout(kIdentityTimeout);
    // The request keeps itself alive through its callback until it ends.
    request->SetOnComplete([request, forSession, done = std::move(done)](HttpRequest& r) mutable {
        request.reset();
        const auto session = forSession.lock();
        if (!session || session != _session) {
            done(std::nullopt);  // signed out or signed in anew meanwhile
            return;
        }
        const long status = r.ResponseCode();
        const auto doc = nlohmann::json::parse(r.Text(), nullptr, false);
        if (r.Result() != HttpResult::Success || status < 200 || status >= 300 || !doc.is_object() ||
            !doc.contains("id_token") || !doc["id_token"].is_string()) {
            Log::Warning("the sign-in token could not be renewed (HTTP {})", status);
            if (r.Result() != HttpResult::ConnectionError && r.Result() != HttpResult::Aborted &&
                (status == 400 || status == 401 || status == 403))
                _renewalRefused = true;
            done(std::nullopt);
            return;
        }
        const std::string idToken = doc["id_token"].get<std::string>();
        std::string refreshToken = _refreshToken;
        if (doc.contains("refresh_token") && doc["refresh_token"].is_string())
            refreshToken = doc["refresh_token"].get<std::string>();
        double expiresIn = 0;
        if (doc.contains("expires_in")) {
            if (doc["expires_in"].is_string()) expiresIn = SecondsOf(doc["expires_in"].get<std::string>());
            else if (doc["expires_in"].is_number()) expiresIn = doc["expires_in"].get<double>();
        }
        if (refreshToken != _refreshToken) {
            _refreshToken = refreshToken;
            RememberRenewedTokens(idToken, refreshToken);
        }
        session->SetIdToken(idToken, expiresIn);
        done(idToken);
    });
    request->Send();
}

// What is remembered is the answer as read (a User with its tokens), never the raw text
// nor a re-parsed copy of it: the answer is foreign input, and only what the reader took,
// within its depth limit, is written back.
void Auth::Remember(const FbDatabase::User& answer) { ProtectedStorage::Store(UserKey, json::Write(answer)); }

void Auth::RememberRenewedTokens(const std::string& idToken, const std::string& refreshToken) {
    // Only a remembered answer of this user is brought up to date; its other members stay.
    const auto text = ProtectedStorage::Load(UserKey);
    if (!text) return;
    auto stored = json::Read<FbDatabase::User>(*text);
    if (!stored || !stored->localId || *stored->localId != _sessionUser) return;
    stored->idToken = idToken;
    stored->refreshToken = refreshToken;
    Remember(*stored);
}

// ---- sign-in ----

void Auth::LogIn(std::string user, std::string pass, bool remember, std::function<void(Error)> callback) {
    User.reset();
    _session.reset();
    _sessionUser.clear();
    _refreshToken.clear();
    StopAllRoutines();
    StartRoutine(SignInRoutine(std::move(user), std::move(pass), remember, std::move(callback)));
}

Routine Auth::SignInRoutine(std::string user, std::string pass, bool remember, std::function<void(Error)> callback) {
    auto request = HttpRequest::PostForm(Endpoint::LoginUrl(), {{"Content-Type", "application/json"},
                                                                {"Authorization", "plain-auth"},
                                                                {"email", std::move(user)},
                                                                {"password", std::move(pass)},
                                                                {"returnSecureToken", "true"}});
    request->SetTimeout(kIdentityTimeout);
    request->Send();
    while (!request->IsDone()) co_await NextFrame();

    Error result = Error::Other;
    const long status = request->ResponseCode();
    if (request->Result() == HttpResult::ConnectionError || request->Result() == HttpResult::Aborted) {
        result = Error::Network;
    } else if (status >= 400) {
        result = ErrorOf(request->Text());
    } else if (request->Result() == HttpResult::Success && status >= 200 && status < 300) {
        const std::string body = request->Text();
        auto answer = json::Read<FbDatabase::User>(body);
        if (!answer || !answer->localId || answer->localId->empty()) {
            Log::Warning("the identity service's answer is not a sign-in answer");
        } else {
            const std::string localId = *answer->localId;
            if (remember) Remember(*answer);
            StartSession(*answer, true);
            User = *answer;
            auto read = std::make_shared<UserAnswer>();
            Database::GetUser(localId, [read](std::optional<FbDatabase::User> record) {
                read->answered = true;
                read->user = std::move(record);
            });
            while (!read->answered) co_await NextFrame();
            if (read->user) {
                User = AsSignedIn(std::move(*read->user), localId);
                Analytics::OnAuth(User->email.value_or(std::string()));
                OnUserLogin.Invoke();
                result = Error::None;
            }
        }
    }
    request.reset();
    if (callback) callback(result);
}

void Auth::TryAutoLogin(std::function<void(Error)> callback) {
    const auto text = ProtectedStorage::Load(UserKey);
    std::optional<FbDatabase::User> stored;
    if (text && !text->empty()) stored = json::Read<FbDatabase::User>(*text);
    if (!stored || !stored->localId || stored->localId->empty()) {
        if (callback) callback(Error::Other);
        return;
    }
    StartRoutine(AutoSignInRoutine(std::move(*stored), std::move(callback)));
}

Routine Auth::AutoSignInRoutine(FbDatabase::User stored, std::function<void(Error)> callback) {
    const std::string localId = *stored.localId;
    StartSession(stored, false);
    auto read = std::make_shared<UserAnswer>();
    // The request goes out with the stored user's tokens; User is set once it has answered.
    Database::GetUser(localId, [read](std::optional<FbDatabase::User> record) {
        read->answered = true;
        read->user = std::move(record);
    });
    while (!read->answered) co_await NextFrame();

    Error result;
    if (read->user) {
        User = AsSignedIn(std::move(*read->user), localId);
        OnOfflineMode.Invoke(false);
        result = Error::None;
    } else if (_renewalRefused) {
        // The cloud answered and no longer takes this sign-in: signing in from the stored
        // answer would go offline for good although the cloud is there.
        Log::Warning("the remembered sign-in was refused by the cloud; it is forgotten");
        _session.reset();
        _sessionUser.clear();
        _refreshToken.clear();
        ProtectedStorage::Erase(UserKey);
        if (callback) callback(Error::Expired);
        co_return;
    } else {
        User = std::move(stored);
        OnOfflineMode.Invoke(true);
        result = Error::Other;
    }
    OnUserLogin.Invoke();
    if (callback) callback(result);
}

void Auth::LogOut() {
    OnUserLogout.Invoke();
    // The switch takes effect after the current frame.
    if (LoadStartScene) LoadStartScene();
    else SceneManager::LoadScene("start");
    User.reset();
    _session.reset();
    _sessionUser.clear();
    _refreshToken.clear();
    ProtectedStorage::Erase(UserKey);
    // The next user (or guest) reads their own playlist.
    Database::ForgetPlaylist();
}

void Auth::ResetForTests() {
    User.reset();
    OnUserLogin.Clear();
    OnOfflineMode.Clear();
    OnUserLogout.Clear();
    LoadStartScene = {};
    _session.reset();
    _sessionUser.clear();
    _refreshToken.clear();
    _renewalRefused = false;
    Instance = nullptr;
}

}  // namespace lv
