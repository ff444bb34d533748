#pragma once
// The client of a content server on the local network. Discovery: one UDP datagram
// "NWECS Client <brand> 0.2" to the broadcast address; the first answer that reads exactly
// "NWECS Server <brand> 0.2" names the server. Then plain HTTP GETs on the data port of
// that address: "package", "database" and "content/<kind>/<Id>/data|thumb".
//
// The broadcast address and both ports are build settings (devices: 255.255.255.255,
// 14434, 14435). The discovery's socket work runs on the network worker; everything here
// runs on the main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/net/UdpSocket.h"
#include "shell/IBranded.h"

namespace lv {

class CSClient : public Component, public IBranded {
public:
    using JsonCallback = std::function<void(std::optional<std::string>)>;

    // Device defaults; the ports in use come from the build settings.
    static constexpr int BroadcastPort = 14434;
    static constexpr int DataPort = 14435;
    static constexpr std::string_view Version = "0.2";
    static constexpr std::string_view DatabaseParam = "database";
    static constexpr std::string_view PackageParam = "package";
    static constexpr int ReceiveTimeout = 5000;  // milliseconds
    // Longest wait for a document from the server (a stalled server must not hold the
    // sync pop-up on its first step for ever).
    static constexpr double DocumentTimeout = 60;

    static inline Handle<CSClient> Instance;

    // The server that answered last (address and port), or none.
    static const std::optional<UdpEndpoint>& ServerHost() { return _serverHost; }
    // The brand identifier the handshake carries (the brand applied last).
    static const std::string& BrandId() { return _brandId; }

    static std::string RequestData();
    static std::string ServerResponse();
    // "http://<server address>:<data port>/"; "" while no server is known.
    static std::string DataUrl();
    // DataUrl + "content/" + query.
    static std::string GetContentUrl(std::string_view query);

    // Keeps the brand's identifier and starts a discovery.
    void Brand(const lv::Brand& brand) override;
    static void SetBrandId(std::string brandId);

    // One discovery; `callback` runs on the main thread, through the dispatch queue, when it
    // ends. Calls made while one runs join it: one datagram, every callback run once.
    static void FindAsync(std::function<void()> callback = {});
    static bool FindRunning() { return _finding; }
    // A routine: one FindAsync, then waits until it has ended.
    static Routine Finding();

    // GET DataUrl + query (after a discovery when `findFirst`); the body as text, or none
    // when no server is known or the body is empty.
    void GetJson(std::string query, JsonCallback callback, bool findFirst);
    void GetPackage(JsonCallback callback, bool findFirst) { GetJson(std::string(PackageParam), std::move(callback), findFirst); }
    void GetDatabase(JsonCallback callback, bool findFirst) { GetJson(std::string(DatabaseParam), std::move(callback), findFirst); }

    // Forgets the server, the brand and a running discovery (Engine::Reset runs it).
    static void ResetForTests();
    static inline const ResetRegistry::Entry _reset{&ResetForTests};

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The client lives on the app-wide object, outside the scenes the brand manager
    // brands, so it takes the brand itself: when created and on every scene change.
    void OnActiveSceneChanged(SceneInfo previous, SceneInfo current);

    static void WaitForAnswer();
    static void OnReceived(UdpSocket::Received received);
    static void EndFind();
    Routine Fetch(std::string url, JsonCallback callback);

    static inline std::optional<UdpEndpoint> _serverHost;
    static inline std::string _brandId;
    static inline bool _finding = false;
    static inline std::vector<std::function<void()>> _findDone;
    static inline UdpSocket::Ptr _socket;
};

}  // namespace lv
