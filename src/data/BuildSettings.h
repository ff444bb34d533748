#pragma once
// Fixed settings of a build: where the cloud services are. Read from a JSON file
// (assets/settings/build.json by default, or the app's --settings FILE):
//   ContentProjectId  the shared content project (its "Experiences" node is the
//                     connectivity test)
//   FirebaseUrl       database host pattern, "{0}" standing for a project id; the scheme is
//                     part of it so a local stand-in can use plain HTTP on loopback
//   IdentityUrl       base address of the identity service (verifyPassword)
//   SecureTokenUrl    base address of the token renewal service (/v1/token)
//   FileStorage       prefix of the built-in entries' files (LocalMetadata); optional
//   ContentServerBroadcast      where the content-server discovery datagram goes (IPv4)
//   ContentServerDiscoveryPort  UDP port of that datagram
//   ContentServerDataPort       TCP port of the content server's HTTP service
// Plain http is accepted for loopback hosts only: passwords and tokens never travel in
// clear over a real network.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/json/Record.h"

namespace lv {

struct BuildSettings {
    std::string ContentProjectId = "lumivale-content";
    std::string FirebaseUrl = "https://{0}.firebaseio.com";
    std::string IdentityUrl = "https://www.googleapis.com";
    std::string SecureTokenUrl = "https://securetoken.googleapis.com";
    std::string FileStorage;  // empty: LocalMetadata keeps its own
    // A device broadcasts on its own network; tests use 127.255.255.255 and ports of their own.
    std::string ContentServerBroadcast = "255.255.255.255";
    int ContentServerDiscoveryPort = 14434;
    int ContentServerDataPort = 14435;
    // Remote device management (a caregiver follows and steers the headset through the
    // user's record in the cloud): off unless a build turns it on.
    bool RemoteManagement = false;

    template <class V> void Members(V& v) {
        v("ContentProjectId", ContentProjectId);
        v("FirebaseUrl", FirebaseUrl);
        v("IdentityUrl", IdentityUrl);
        v("SecureTokenUrl", SecureTokenUrl);
        v("FileStorage", FileStorage);
        v("ContentServerBroadcast", ContentServerBroadcast);
        v("ContentServerDiscoveryPort", ContentServerDiscoveryPort);
        v("ContentServerDataPort", ContentServerDataPort);
        v("RemoteManagement", RemoteManagement);
    }

    // The settings in use (the built-in defaults until Load or Use).
    static const BuildSettings& Current();

    // Reads `file` (empty: DefaultFile()) and makes it current; keys it lacks keep the
    // built-in defaults. False, with the reason in `error` and the current settings
    // unchanged, when the file cannot be read or holds an unusable address.
    static bool Load(const std::filesystem::path& file = {}, std::string* error = nullptr);
    // Makes `settings` current after the same checks (tests, embedded set-ups).
    static bool Use(const BuildSettings& settings, std::string* error = nullptr);
    // Back to the built-in defaults (tests).
    static void Reset();

    // <media folder>/settings/build.json.
    static std::filesystem::path DefaultFile();

    // Why these settings cannot be used; empty when they can.
    std::string Problem() const;

    // The host pattern with `projectId` in place of {0}.
    std::string DatabaseHost(std::string_view projectId) const;
};

}  // namespace lv
