#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/engine/BusyGate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/http/DownloadHandler.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/UrlEncode.h"

namespace lv {

namespace {
// Time one pump may spend moving data, so a fast download cannot stall a frame (the frame
// has other work too), yet more than one buffer per transfer gets through each frame.
constexpr auto kPumpBudget = std::chrono::microseconds(2500);
constexpr int kMaxPerformRounds = 64;
// Body bytes one transfer takes in before they are handed to its handler.
constexpr size_t kMaxPendingBytes = 1 << 20;
constexpr long kBufferSize = 128 * 1024;

// Engine::Reset drops the phase hook; the hook's last copy going away is our signal that
// every running transfer belongs to a world that no longer exists.
struct Registration {
    ~Registration() { HttpClient::AbortAll(); }
};

struct ClientState {
    CURLM* multi = nullptr;
    std::vector<HttpRequest*> active;
    std::vector<std::weak_ptr<HttpRequest>> failedAtStart;  // completions for the next pump
    std::weak_ptr<Registration> registration;
    bool pumping = false;
    BusyGate::Source gate;
};

// Never destroyed: requests owned by static objects may still reach it at exit.
ClientState& C() {
    static ClientState* c = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        auto* s = new ClientState;
        s->multi = curl_multi_init();
        return s;
    }();
    return *c;
}

void EnsureRegistered() {
    auto& c = C();
    if (!c.registration.expired()) return;
    auto token = std::make_shared<Registration>();
    c.registration = token;
    Engine::AddPhaseHandler(FramePhase::Network, [token] { HttpClient::Pump(); });
}

}  // namespace

// Lets libcurl move every transfer, and marks the finished ones.
void HttpClient::Perform() {
    auto& c = C();
    int running = 0;
    curl_multi_perform(c.multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(c.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        HttpRequest* r = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
        if (!r) continue;
        r->_curlDone = true;
        r->_curlCode = msg->data.result;
    }
}

// The headless clock's wait: the transfers move here, what they bring is delivered by the
// next frame's pump.
void HttpClient::WaitForTransfers(double seconds) {
    auto& c = C();
    if (c.pumping) return;
    Perform();
    if (!Busy()) return;
    curl_multi_poll(c.multi, nullptr, 0, std::max(1, static_cast<int>(seconds * 1000)), nullptr);
    Perform();
}

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}
}  // namespace

size_t HttpClient::OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<HttpRequest*>(user);
    const size_t n = size * count;
    // libcurl reads a fast socket many buffers deep in one go; holding it back once a
    // pump's share has arrived keeps one transfer from filling a whole frame. It offers
    // the same bytes again when the transfer goes on.
    if (r->_pending.size() >= kMaxPendingBytes && n > 0) {
        r->_paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    r->_pending.insert(r->_pending.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
    r->_lastActivity = std::chrono::steady_clock::now();
    return n;
}

size_t HttpClient::OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<HttpRequest*>(user);
    const size_t n = size * count;
    r->_lastActivity = std::chrono::steady_clock::now();
    std::string_view line = Trim(std::string_view(data, n));
    if (line.starts_with("HTTP/")) {
        // A new answer (after a redirect or a 100 Continue): forget the previous one.
        r->_responseHeaders.clear();
        r->_headersDone = false;
    } else if (line.empty()) {
        long code = 0;
        curl_easy_getinfo(static_cast<CURL*>(r->_easy), CURLINFO_RESPONSE_CODE, &code);
        const bool interim = code >= 100 && code < 200;
        const bool followed = code >= 300 && code < 400 && r->_method == "GET" && !r->ResponseHeader("Location").empty();
        if (!interim && !followed) {
            r->_headersDone = true;
            curl_off_t length = -1;
            curl_easy_getinfo(static_cast<CURL*>(r->_easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            r->_contentLength = length;
        }
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        r->_responseHeaders.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
    }
    return n;
}

void HttpClient::Start(HttpRequest& r) {
    auto& c = C();
    EnsureRegistered();
    if (!c.gate) c.gate = BusyGate::Source("HTTP transfers", &HttpClient::Busy, &HttpClient::WaitForTransfers);
    CURL* easy = curl_easy_init();
    if (!easy) {
        r._result = HttpResult::ConnectionError;
        r._error = "cannot create a transfer";
        c.failedAtStart.push_back(r.weak_from_this());
        return;
    }
    r._easy = easy;
    r._errorBuffer.assign(CURL_ERROR_SIZE + 1, '\0');
    curl_easy_setopt(easy, CURLOPT_URL, EscapeIllegalUrlBytes(r._url).c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &r);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r._errorBuffer.data());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kBufferSize);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Lumivale");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClient::OnWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpClient::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &r);
    if (r._timeoutMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, r._timeoutMs);
    if (r._method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    } else {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r._body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r._body.data());
        if (r._method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r._method.c_str());
    }
    curl_slist* list = nullptr;
    for (const auto& h : r._headers) list = curl_slist_append(list, h.c_str());
    if (r._hasBody) list = curl_slist_append(list, "Expect:");  // no 100-continue round trip
    r._headerList = list;
    if (list) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    // TLS peer and host verification stay at libcurl's defaults (on).

    if (curl_multi_add_handle(c.multi, easy) != CURLM_OK) {
        Stop(r);
        r._result = HttpResult::ConnectionError;
        r._error = "cannot start the transfer";
        c.failedAtStart.push_back(r.weak_from_this());
        return;
    }
    r._lastActivity = std::chrono::steady_clock::now();
    c.active.push_back(&r);
}

void HttpClient::Stop(HttpRequest& r) {
    auto& c = C();
    std::erase(c.active, &r);
    if (r._easy) {
        curl_multi_remove_handle(c.multi, static_cast<CURL*>(r._easy));
        curl_easy_cleanup(static_cast<CURL*>(r._easy));
        r._easy = nullptr;
    }
    if (r._headerList) {
        curl_slist_free_all(static_cast<curl_slist*>(r._headerList));
        r._headerList = nullptr;
    }
}

void HttpClient::Pump() {
    auto& c = C();
    if (c.pumping) return;  // a callback that pumps again would re-enter libcurl
    c.pumping = true;
    struct Unmark {
        ClientState& c;
        ~Unmark() { c.pumping = false; }
    } unmark{c};

    auto finishRequest = [](const std::shared_ptr<HttpRequest>& self, HttpResult result, std::string error) {
        HttpRequest& r = *self;
        long code = 0;
        if (r._easy) curl_easy_getinfo(static_cast<CURL*>(r._easy), CURLINFO_RESPONSE_CODE, &code);
        Stop(r);
        std::vector<uint8_t>().swap(r._pending);
        r._responseCode = code;
        r._result = result;
        r._error = std::move(error);
        auto callback = std::move(r._onComplete);
        r._onComplete = nullptr;
        if ((result == HttpResult::Success || result == HttpResult::ProtocolError) && r._handler) r._handler->Complete();
        if (callback && self.use_count() > 1) callback(r);
    };

    // Failures found while starting are reported here, like every other completion.
    auto failed = std::move(c.failedAtStart);
    c.failedAtStart.clear();
    for (auto& w : failed)
        if (auto self = w.lock()) {
            auto callback = std::move(self->_onComplete);
            self->_onComplete = nullptr;
            if (callback) callback(*self);
        }

    // Transfers held back for their handlers go on once these can take more.
    for (HttpRequest* r : c.active)
        if (r->_paused && r->_easy && r->_handler && r->_handler->Ready()) {
            r->_paused = false;
            curl_easy_pause(static_cast<CURL*>(r->_easy), CURLPAUSE_CONT);
        }

    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kMaxPerformRounds && !c.active.empty(); ++round) {
        Perform();

        // Hold every request while its callbacks run; one that only we hold any more was
        // let go by its owner and gets nothing further.
        std::vector<std::shared_ptr<HttpRequest>> snapshot;
        snapshot.reserve(c.active.size());
        for (HttpRequest* r : c.active)
            if (auto self = r->weak_from_this().lock()) snapshot.push_back(std::move(self));

        bool moved = false;
        for (auto& self : snapshot) {
            HttpRequest& r = *self;
            const auto owned = [&] { return self.use_count() > 1 && !r.IsDone() && r._easy; };
            if (!owned()) continue;
            if (!r._lengthAnnounced && (r._headersDone || !r._pending.empty() || r._curlDone)) {
                r._lengthAnnounced = true;
                if (!r._headersDone) {
                    curl_off_t length = -1;
                    curl_easy_getinfo(static_cast<CURL*>(r._easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
                    r._contentLength = length;
                }
                if (r._contentLength >= 0) r._handler->ReceiveContentLength(static_cast<uint64_t>(r._contentLength));
                if (!owned()) continue;
            }
            if (!r._pending.empty() && !r._handler->Ready()) {
                if (!r._paused) {
                    r._paused = true;
                    curl_easy_pause(static_cast<CURL*>(r._easy), CURLPAUSE_RECV);
                }
                continue;  // delivered once the handler is ready again
            }
            if (!r._pending.empty()) {
                moved = true;
                // Two buffers that keep their capacity: libcurl fills one while the handler
                // reads the other, so large transfers do not reallocate on every pass. The
                // snapshot keeps the request alive while the handler runs.
                std::vector<uint8_t>& chunk = r._delivering;
                chunk.swap(r._pending);
                r._downloaded += chunk.size();
                const bool keep = r._handler->ReceiveData(chunk.data(), chunk.size());
                chunk.clear();
                // Held back for a full buffer: it may go on at once (the next round reads it).
                if (keep && r._paused && r._easy && r._handler->Ready() && owned()) {
                    r._paused = false;
                    curl_easy_pause(static_cast<CURL*>(r._easy), CURLPAUSE_CONT);
                }
                if (r._result != HttpResult::InProgress) std::vector<uint8_t>().swap(chunk);
                if (!owned()) continue;
                if (!keep) {
                    finishRequest(self, HttpResult::Aborted, "the receive handler stopped the transfer");
                    continue;
                }
            }
            if (r._curlDone) {
                moved = true;
                const auto code = static_cast<CURLcode>(r._curlCode);
                if (code == CURLE_OK) {
                    long status = 0;
                    curl_easy_getinfo(static_cast<CURL*>(r._easy), CURLINFO_RESPONSE_CODE, &status);
                    if (status >= 400) finishRequest(self, HttpResult::ProtocolError, fmt::format("HTTP {}", status));
                    else finishRequest(self, HttpResult::Success, {});
                } else {
                    std::string text = r._errorBuffer.c_str();
                    if (text.empty()) text = curl_easy_strerror(code);
                    finishRequest(self, HttpResult::ConnectionError, std::move(text));
                }
            }
        }
        snapshot.clear();  // requests released during the callbacks are freed here
        if (!moved || std::chrono::steady_clock::now() - start >= kPumpBudget) break;
    }
}

void HttpClient::AbortAll() {
    auto& c = C();
    std::vector<std::shared_ptr<HttpRequest>> snapshot;
    for (HttpRequest* r : c.active)
        if (auto self = r->weak_from_this().lock()) snapshot.push_back(std::move(self));
    for (auto& r : snapshot) r->Abort();
    c.failedAtStart.clear();
}

size_t HttpClient::ActiveCount() { return C().active.size(); }

bool HttpClient::Busy() {
    const auto now = std::chrono::steady_clock::now();
    const auto hold = std::chrono::duration<double>(HeadlessHold);
    // Held: a request whose body has not begun (a server may send the headers and the body
    // in separate writes, the second a delayed acknowledgement later, so headers alone say
    // little). Not held: the rest of a body on its way (its pace is the server's, and the
    // handlers report it as it comes). The frame runs as soon as any transfer has something
    // to deliver.
    bool waiting = false;
    for (const HttpRequest* r : C().active) {
        if (r->_curlDone || !r->_pending.empty() || (r->_headersDone && !r->_lengthAnnounced)) return false;
        if (r->_downloaded == 0 && now - r->_lastActivity < hold) waiting = true;
    }
    return waiting;
}

}  // namespace lv
