#pragma once
// The signed-in user: read from the identity service's sign-in answer and from the user's
// database record. Member names are the JSON keys of both.
#include <optional>
#include <string>
#include <vector>

#include "data/Device.h"
#include "platform/json/OrderedMap.h"

namespace lv::FbDatabase {

struct User {
    std::optional<OrderedMap<std::string, std::string>> ContentGroupIds{std::in_place};  // carried
    std::optional<std::string> kind;          // carried from the sign-in answer
    std::optional<std::string> localId;       // the user's id, key of the database record
    std::optional<std::string> email;
    std::optional<std::string> displayName;   // may be empty
    std::optional<std::string> idToken;       // carried; never used for requests
    std::optional<std::string> refreshToken;  // carried
    std::optional<std::string> expiresIn;     // carried
    std::optional<std::vector<std::string>> AudioPlaylist{std::in_place};  // music Ids, in order
    std::optional<OrderedMap<std::string, Device>> activeDevices{std::in_place};  // by deviceId

    bool operator==(const User&) const = default;

    // displayName when it is not empty, else email.
    std::string Name() const;

    template <class V> void Members(V& v) {
        v("ContentGroupIds", ContentGroupIds);
        v("kind", kind);
        v("localId", localId);
        v("email", email);
        v("displayName", displayName);
        v("idToken", idToken);
        v("refreshToken", refreshToken);
        v("expiresIn", expiresIn);
        v("AudioPlaylist", AudioPlaylist);
        v("activeDevices", activeDevices);
    }
};

}  // namespace lv::FbDatabase

LV_JSON_EXTERN(lv::FbDatabase::User);
