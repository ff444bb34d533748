#pragma once
// Addresses of the two cloud databases and of the identity service. Each database
// reference is made once, on first use, and kept for the run.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/ResetRegistry.h"
#include "platform/rtdb/DatabaseReference.h"

namespace lv {

class Endpoint {
public:
    static constexpr std::string_view UserList = "user_database";
    static constexpr std::string_view DeviceList = "activeDevices";
    static constexpr std::string_view ExperienceList = "Experiences";

    // Root of the shared content project's database (no credential).
    static const DatabaseReference& ContentFirebase();
    // Root of the selected brand's database, from its FirebaseProjectID at first use. Requests
    // on a user's nodes add the user's token (see Database).
    static const DatabaseReference& UsersFirebase();

    // Identity service operations with the brand's key; built afresh at each use.
    static std::string LoginUrl();
    static std::string ResetPasswordUrl();
    static std::string RegisterURL();
    // Renewal of an ID token from a refresh token (secure-token service).
    static std::string TokenUrl();

    // The database host of a project under the build's host pattern. A project id that is
    // not a plain name (letters, digits, '-', '_') gives an invalid reference instead.
    static DatabaseReference ProjectRoot(std::string_view projectId);

    // Forgets the references made (a change of build settings; Engine::Reset runs it).
    static void Reset();

private:
    static std::string IdentityAddress(std::string_view path);

    static inline std::optional<DatabaseReference> _contentFirebase;
    static inline std::optional<DatabaseReference> _usersFirebase;
    static inline const ResetRegistry::Entry _reset{&Reset};
};

}  // namespace lv
