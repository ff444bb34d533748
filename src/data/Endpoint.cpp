/*
 * Builds database roots and identity-service addresses from the build settings and the selected
 * brand. The two roots are cached on first use, while identity addresses read the settings at each
 * call. After a change of brand, the users root therefore stays with the earlier project until
 * Reset.
 */
#include "data/Endpoint.h"

#include "data/Brand.h"
#include "data/BuildSettings.h"
#include "platform/engine/Log.h"
#include "platform/http/UrlEncode.h"

namespace lv {

namespace {

// The id becomes part of a host name, so characters such as '.' or '/' are refused: "my-app_1"
// passes, "a.b" does not. Looping as unsigned char keeps bytes above 127 within std::isalnum's
// defined range.
bool IsPlainProjectId(std::string_view id) {
    if (id.empty() || id.size() > 128) return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    return true;
}

}  // namespace

DatabaseReference Endpoint::ProjectRoot(std::string_view projectId) {
    if (!IsPlainProjectId(projectId)) {
        Log::Error("the project id '{}' is not usable in a database address", projectId);
        return DatabaseReference();
    }
    return DatabaseReference::Root(BuildSettings::Current().DatabaseHost(projectId));
}

const DatabaseReference& Endpoint::ContentFirebase() {
    // An invalid reference is cached as well, so an unusable id is logged once, not at each call.
    if (!_contentFirebase) _contentFirebase = ProjectRoot(BuildSettings::Current().ContentProjectId);
    return *_contentFirebase;
}

const DatabaseReference& Endpoint::UsersFirebase() {
    if (!_usersFirebase) _usersFirebase = ProjectRoot(Brand::Selected().FirebaseProjectID);
    return *_usersFirebase;
}

std::string Endpoint::IdentityAddress(std::string_view path) {
    // The key is a secret of the brand's project: these addresses are never logged.
    return BuildSettings::Current().IdentityUrl + std::string(path) + "?key=" +
           EscapeUrlComponent(Brand::Selected().FirebaseWebApiKey);
}

std::string Endpoint::LoginUrl() { return IdentityAddress("/identitytoolkit/v3/relyingparty/verifyPassword"); }
std::string Endpoint::ResetPasswordUrl() { return IdentityAddress("/identitytoolkit/v3/relyingparty/getOobConfirmationCode"); }
std::string Endpoint::RegisterURL() { return IdentityAddress("/identitytoolkit/v3/relyingparty/signupNewUser"); }

std::string Endpoint::TokenUrl() {
    return BuildSettings::Current().SecureTokenUrl + "/v1/token?key=" +
           EscapeUrlComponent(Brand::Selected().FirebaseWebApiKey);
}

// Destroys the cached objects, so references obtained earlier from ContentFirebase or
// UsersFirebase must not be used afterwards.
void Endpoint::Reset() {
    _contentFirebase.reset();
    _usersFirebase.reset();
}

}  // namespace lv
