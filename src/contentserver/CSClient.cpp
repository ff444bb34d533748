/*
 * Finds a content server by UDP broadcast and fetches text documents from it over HTTP. A
 * discovery runs from FindAsync through WaitForAnswer and OnReceived to EndFind, which closes the
 * socket and posts the waiting callbacks. Its state is static, so the address it finds serves the
 * static URL builders as well as GetJson, whose fetch runs as a routine of the component. A brand
 * has to be set before a discovery can match a server, which is why applying a brand starts one.
 */
#include "contentserver/CSClient.h"

#include "contentserver/CSSyncPopup.h"
#include "shell/BrandManager.h"
#include "shell/ConnectionChecker.h"

#include <utility>

#include "data/BuildSettings.h"
#include "platform/engine/Dispatch.h"
#include "platform/engine/Log.h"
#include "platform/http/HttpRequest.h"
#include "shell/RequestLib.h"
#include "platform/engine/Singleton.h"

namespace lv {

namespace {

// Both prefixes end in a space, so the brand follows directly when the messages are put together.
constexpr std::string_view kClientPrefix = "NWECS Client ";
constexpr std::string_view kServerPrefix = "NWECS Server ";
// Enough of a foreign datagram to recognise it in the log.
constexpr size_t kLoggedChars = 160;

// Bytes from 0x80 up become '?', one for one, so the text has as many characters as the datagram
// has stored bytes and is plain ASCII for the comparison and the log.
std::string Decoded(const UdpSocket::Received& r) {
    std::string text;
    text.reserve(r.Bytes.size());
    for (const uint8_t b : r.Bytes) text.push_back(b < 0x80 ? static_cast<char>(b) : '?');
    return text;
}

}  // namespace

// ---- handshake and addresses ----

std::string CSClient::RequestData() { return std::string(kClientPrefix) + _brandId + " " + std::string(Version); }

// OnReceived compares the whole text with this, so the brand and the version must both match
// exactly. For brand "demo" it is "NWECS Server demo 0.2"; an answer ending in 0.3 is ignored.
std::string CSClient::ServerResponse() { return std::string(kServerPrefix) + _brandId + " " + std::string(Version); }

// Takes the address from the server's answer but the port from the build settings: the port the
// answer was sent from belongs to the discovery and does not serve documents.
std::string CSClient::DataUrl() {
    if (!_serverHost) return {};
    return fmt::format("http://{}:{}/", _serverHost->Address, BuildSettings::Current().ContentServerDataPort);
}

// Stays empty while no server is known, so that no relative "content/..." is mistaken for a URL.
std::string CSClient::GetContentUrl(std::string_view query) {
    const std::string base = DataUrl();
    if (base.empty()) return {};
    return base + "content/" + std::string(query);
}

// ---- service ----

void CSClient::Awake() {
    // A second instance leaves here, before it subscribes to scene changes or starts a discovery.
    if (!Singleton(this, Instance)) return;
    // A running sync is not covered by the offline-mode pop-up.
    ConnectionChecker::IsSyncPopupOpen = &CSSyncPopup::IsOpen;
    SceneManager::activeSceneChanged.Add(this, &CSClient::OnActiveSceneChanged);
    // The brand may have been selected before this component existed; if none is selected yet, a
    // later scene change picks it up.
    if (!BrandManager::SelectedBrand().BrandId.empty()) Brand(BrandManager::SelectedBrand());
}

void CSClient::OnDestroy() {
    SceneManager::activeSceneChanged.Remove(this, &CSClient::OnActiveSceneChanged);
    SingletonDestroy(this, Instance);
}

void CSClient::OnActiveSceneChanged(SceneInfo, SceneInfo) {
    if (!BrandManager::SelectedBrand().BrandId.empty()) Brand(BrandManager::SelectedBrand());
}

void CSClient::Brand(const lv::Brand& brand) {
    // An instance that is not the registered one must not overwrite the shared brand.
    if (Instance.Alive() && Instance.Get() != this) return;
    SetBrandId(brand.BrandId);
    FindAsync();
}

void CSClient::SetBrandId(std::string brandId) { _brandId = std::move(brandId); }

void CSClient::ResetForTests() {
    if (_socket) _socket->Close();
    _socket.reset();
    _serverHost.reset();
    _brandId.clear();
    _finding = false;
    _findDone.clear();
}

// ---- discovery ----

void CSClient::FindAsync(std::function<void()> callback) {
    // Queued before the running check, so a caller that joins a discovery under way is still told
    // when it ends.
    if (callback) _findDone.push_back(std::move(callback));
    if (_finding) return;
    _finding = true;

    const BuildSettings& settings = BuildSettings::Current();
    std::string why;
    // Port 0 lets the system choose a free local port; the server answers to the port the request
    // came from.
    _socket = UdpSocket::Open("0.0.0.0", 0, true, &why);
    if (!_socket) {
        Log::Error("content-server discovery: {}", why);
        EndFind();
        return;
    }
    const std::string request = RequestData();
    const UdpEndpoint to{settings.ContentServerBroadcast, static_cast<uint16_t>(settings.ContentServerDiscoveryPort)};
    const UdpSocket::Ptr socket = _socket;
    socket->SendTo({request.begin(), request.end()}, to, [socket](const std::string& error) {
        // EndFind and ResetForTests drop _socket, so a completion that arrives late for an older
        // socket must not end or continue a newer discovery.
        if (socket != _socket) return;
        if (!error.empty()) {
            Log::Error("content-server discovery: cannot send the request: {}", error);
            EndFind();
            return;
        }
        WaitForAnswer();
    });
}

void CSClient::WaitForAnswer() {
    const UdpSocket::Ptr socket = _socket;
    // The division by 1000.0 turns milliseconds into seconds: 5000 becomes 5.
    socket->Receive(ReceiveTimeout / 1000.0, [socket](UdpSocket::Received r) {
        if (socket == _socket) OnReceived(std::move(r));
    });
}

void CSClient::OnReceived(UdpSocket::Received r) {
    switch (r.Status) {
        case UdpSocket::ReceiveStatus::Datagram: {
            const std::string text = Decoded(r);
            // Length must equal the number of bytes held, so a datagram that was cut short is not
            // accepted on its beginning alone.
            if (r.Length == r.Bytes.size() && text == ServerResponse()) {
                _serverHost = r.Sender;
                Log::Info("content server found at {}", r.Sender.Address);
                EndFind();
                return;
            }
            // The text comes from anyone on the network: quoted and escaped, and cut short.
            if (r.Length > kLoggedChars)
                Log::Info("Received {:?} from {}, ignoring ({} bytes)", std::string_view(text).substr(0, kLoggedChars),
                          r.Sender.Address, r.Length);
            else
                Log::Info("Received {:?} from {}, ignoring", text, r.Sender.Address);
            WaitForAnswer();  // the wait starts again from zero
            return;
        }
        case UdpSocket::ReceiveStatus::TimedOut:
            // Silence for the whole wait means no server, so the old address is forgotten. A
            // socket or send error says nothing about the server and leaves it in place.
            _serverHost.reset();
            EndFind();
            return;
        case UdpSocket::ReceiveStatus::Error:
            // The last known server stays.
            Log::Error("content-server discovery: {}", r.Error);
            EndFind();
            return;
    }
}

void CSClient::EndFind() {
    if (_socket) _socket->Close();
    _socket.reset();
    _finding = false;
    // The list is emptied and _finding cleared before any callback runs, so a callback may call
    // FindAsync and start a fresh discovery. Posting also means that callers are not called back
    // from inside FindAsync, even when the socket cannot be opened.
    auto done = std::exchange(_findDone, {});
    if (done.empty()) return;
    Dispatch::Post([done = std::move(done)] {
        for (const auto& callback : done) callback();
    });
}

Routine CSClient::Finding() {
    // Shared with the callback, which may still run after this routine has been stopped and its
    // locals are gone.
    auto done = std::make_shared<bool>(false);
    FindAsync([done] { *done = true; });
    co_await Until([done] { return *done; });
}

// ---- documents ----

void CSClient::GetJson(std::string query, JsonCallback callback, bool findFirst) {
    if (findFirst) {
        Handle<CSClient> self(this);
        FindAsync([self, query = std::move(query), callback = std::move(callback)]() mutable {
            // Passes false the second time: the discovery has ended, and true would start another
            // one without end.
            if (CSClient* client = self.Get()) client->GetJson(std::move(query), std::move(callback), false);
        });
        return;
    }
    if (!_serverHost) {
        if (callback) callback(std::nullopt);
        return;
    }
    StartRoutine(Fetch(DataUrl() + query, std::move(callback)));
}

// The parameters are taken by value because the routine outlives the call that started it.
Routine CSClient::Fetch(std::string url, JsonCallback callback) {
    auto request = HttpRequest::Get(url);
    request->SetTimeout(DocumentTimeout);
    std::optional<std::string> body;
    Routine transfer = RequestLib::Downloading<DownloadHandlerBuffer>(
        std::make_shared<DownloadHandlerBuffer>(), request, [&body](DownloadHandlerBuffer& h) {
            // An empty body leaves `body` unset, so the caller has one case to test for "nothing
            // came".
            if (!h.Data().empty()) body = h.Text();
        });
    co_await transfer;
    if (!body) Log::Warning("content server: nothing came from {} ({})", url, request->Error().empty() ? "empty body" : request->Error());
    if (callback) callback(std::move(body));
}

}  // namespace lv
