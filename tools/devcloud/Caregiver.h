#pragma once
// The caregiver's side of remote management, as a terminal client of a running stand-in (or
// of any service that speaks the same requests): sign in as the user, list the user's
// devices, show one device's state and activity log, and write an action into its record.
// Plain http only to loopback addresses: the password and the token would cross a network
// in the clear otherwise.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace lv::devcloud {

struct CaregiverSession {
    std::string url;      // http://127.0.0.1:PORT
    std::string project;  // the brand's project id
    std::string localId;
    std::string idToken;
};

// What a caregiver asks a device to do.
struct RemoteAction {
    enum class Kind { Play, Interactive, Idle, Click, Escape } kind = Kind::Idle;
    std::string video, music, interactive;  // catalogue ids
};

// Signs in with the identity service's verifyPassword; throws std::runtime_error with the
// service's message on failure.
CaregiverSession SignIn(const std::string& url, const std::string& apiKey, const std::string& project,
                        const std::string& email, const std::string& password);
// The user's "activeDevices" node (an object keyed by device id; null when there is none).
nlohmann::json ListDevices(const CaregiverSession& s);
// One device's record; throws when it does not exist.
nlohmann::json GetDevice(const CaregiverSession& s, const std::string& deviceId);
// Writes the action into the device's record (lastAction fromWeb) and answers the record written.
nlohmann::json WriteAction(const CaregiverSession& s, const std::string& deviceId, const RemoteAction& action);

// The record with its action set (what WriteAction stores), for a record read before.
nlohmann::json WithAction(nlohmann::json record, const RemoteAction& action);
// A device's state and activity log, as a caregiver reads them.
std::string Describe(const nlohmann::json& record);

}  // namespace lv::devcloud
