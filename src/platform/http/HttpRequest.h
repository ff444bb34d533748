#pragma once
// One HTTP (or file:///) transfer, pumped by HttpClient on the main thread once per frame.
//
//   auto req = HttpRequest::Get(url);
//   req->SetDownloadHandler(handler);   // a DownloadHandlerBuffer when none is set
//   req->Send();
//   ... each frame: req->IsDone(), req->DownloadProgress(), req->DownloadedBytes()
//
// Main thread only. Chunks, completion and the completion callback are delivered inside
// the Network phase of a frame only. A file:/// address is read whole within one pump
// (libcurl reads local files in one go): meant for small files such as the catalogue and
// thumbnails, not for copying media. Timeouts run on the wall clock; on the simulated
// clock a frame waits for a transfer in flight (see HttpClient). Releasing the last reference while the transfer runs aborts it quietly:
// nothing is called afterwards. A request that should finish without an owner can keep
// itself alive through its completion callback (the client drops the callback when the
// request ends, which breaks the cycle).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/UrlEncode.h"

namespace lv {

class DownloadHandler;

enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError, Aborted };

const char* ToString(HttpResult result);

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
    struct Key { explicit Key() = default; };

public:
    using Ptr = std::shared_ptr<HttpRequest>;
    using Fields = FormFields;

    // GET; redirects are followed (http and https only, at most 10).
    static Ptr Get(std::string url);
    // POST of a URL-encoded form, fields in the given order.
    static Ptr PostForm(std::string url, const Fields& fields);
    // POST or PUT of a body with its content type. Redirects are not followed.
    static Ptr Post(std::string url, std::string body, std::string contentType);
    static Ptr Put(std::string url, std::string body, std::string contentType);

    HttpRequest(Key, std::string method, std::string url);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Before Send. A header whose name or value could break the header block (CR, LF,
    // NUL, or a name that is not a token) is refused with a warning; false then.
    bool SetRequestHeader(std::string_view name, std::string_view value);
    // Limit for the whole transfer in seconds; 0 (the default) means none.
    void SetTimeout(double seconds);
    void SetDownloadHandler(std::shared_ptr<DownloadHandler> handler);
    // Called once when the request ends by itself (not after Abort or release).
    void SetOnComplete(std::function<void(HttpRequest&)> callback);

    // Starts the transfer; a second call is ignored.
    void Send();
    // Ends the transfer at once: IsDone, Result Aborted; nothing is delivered afterwards.
    void Abort();

    bool IsSent() const { return _sent; }
    bool IsDone() const { return _result != HttpResult::InProgress; }
    HttpResult Result() const { return _result; }
    // HTTP status of the final answer; 0 before it, and for file:/// addresses.
    long ResponseCode() const { return _responseCode; }
    // Why the request failed; empty on success.
    const std::string& Error() const { return _error; }

    // 0..1: 1 once the whole body has arrived; while it runs, the handler's own figure if it
    // keeps one, else bytes delivered ÷ announced length; 0 while no length is known.
    float DownloadProgress() const;
    // Body bytes handed to the receive handler so far.
    uint64_t DownloadedBytes() const { return _downloaded; }
    // The announced body length; -1 while none is known.
    int64_t ContentLength() const { return _contentLength; }

    const std::shared_ptr<DownloadHandler>& GetDownloadHandler() const { return _handler; }
    // The body as text when the handler is a DownloadHandlerBuffer, else "".
    std::string Text() const;
    // A header of the final answer (name compared without case), or "".
    std::string ResponseHeader(std::string_view name) const;

    const std::string& Url() const { return _url; }
    const std::string& Method() const { return _method; }

private:
    friend class HttpClient;

    std::string _method;
    std::string _url;
    std::string _body;
    bool _hasBody = false;
    std::vector<std::string> _headers;  // "Name: value"
    long _timeoutMs = 0;
    std::shared_ptr<DownloadHandler> _handler;
    std::function<void(HttpRequest&)> _onComplete;

    bool _sent = false;
    HttpResult _result = HttpResult::InProgress;
    long _responseCode = 0;
    std::string _error;
    uint64_t _downloaded = 0;
    int64_t _contentLength = -1;
    std::vector<std::pair<std::string, std::string>> _responseHeaders;

    // Transfer state, owned by HttpClient.
    void* _easy = nullptr;
    void* _headerList = nullptr;
    std::vector<uint8_t> _pending;     // received by libcurl, not yet handed to the handler
    std::vector<uint8_t> _delivering;  // being handed to the handler
    bool _lengthAnnounced = false;
    bool _headersDone = false;
    bool _curlDone = false;
    bool _paused = false;  // held back while the handler is not ready
    int _curlCode = 0;
    std::chrono::steady_clock::time_point _lastActivity{};  // sent, or bytes last arrived
    std::string _errorBuffer;
};

}  // namespace lv
