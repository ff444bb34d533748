/*
 * Carries one HTTP exchange from its set-up to its result. A factory creates the request, setters
 * fill it in, and Send passes it to HttpClient, which moves the bytes and writes status, headers
 * and result back into its fields. Sending or aborting sets `_sent`, which freezes the headers and
 * the handler. Completion is reported from the client's pump, whereas Abort drops the callback
 * without calling it.
 */
#include "platform/http/HttpRequest.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/http/DownloadHandler.h"
#include "platform/http/HttpClient.h"

namespace lv {

namespace {
bool IsTokenChar(unsigned char c) {
    // The unsigned argument matters: std::isalnum is undefined for negative values other than EOF.
    if (std::isalnum(c)) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Addresses may carry a token in the query; logs get the part before it.
std::string ForLog(std::string_view url) {
    // Without a '?' or '#' the search gives npos and the whole text is kept. Control characters
    // become '?' so that a value cannot break up a log line.
    std::string out(url.substr(0, url.find_first_of("?#")));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from `b` as `a`
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

const char* ToString(HttpResult result) {
    switch (result) {
        case HttpResult::InProgress: return "InProgress";
        case HttpResult::Success: return "Success";
        case HttpResult::ConnectionError: return "ConnectionError";
        case HttpResult::ProtocolError: return "ProtocolError";
        case HttpResult::Aborted: return "Aborted";
    }
    return "?";
}

// The client keeps a request alive during callbacks through weak_from_this, so it must be owned by
// a shared_ptr, as the factories arrange.
HttpRequest::HttpRequest(Key, std::string method, std::string url) : _method(std::move(method)), _url(std::move(url)) {}

// The client's active list and the libcurl handle hold raw pointers to this object and its body,
// so they must go before the fields do.
HttpRequest::~HttpRequest() { HttpClient::Stop(*this); }

HttpRequest::Ptr HttpRequest::Get(std::string url) { return std::make_shared<HttpRequest>(Key(), "GET", std::move(url)); }

HttpRequest::Ptr HttpRequest::PostForm(std::string url, const Fields& fields) {
    return Post(std::move(url), FormUrlEncode(fields), "application/x-www-form-urlencoded");
}

HttpRequest::Ptr HttpRequest::Post(std::string url, std::string body, std::string contentType) {
    auto r = std::make_shared<HttpRequest>(Key(), "POST", std::move(url));
    r->_body = std::move(body);
    // Stays true for an empty body; the client looks at this flag, not the size, when it
    // suppresses "Expect".
    r->_hasBody = true;
    r->SetRequestHeader("Content-Type", contentType);
    return r;
}

HttpRequest::Ptr HttpRequest::Put(std::string url, std::string body, std::string contentType) {
    auto r = Post(std::move(url), std::move(body), std::move(contentType));
    // The client sends a body for every method but GET, and names any method other than POST to
    // libcurl explicitly.
    r->_method = "PUT";
    return r;
}

bool HttpRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    if (_sent) {
        Log::Warning("header '{}' set after the request to {} was sent; ignored", ForLog(name), ForLog(_url));
        return false;
    }
    const bool nameOk = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return IsTokenChar(static_cast<unsigned char>(c));
    });
    // The length 3 is needed: the literal holds a NUL, at which a plain C string would end. A line
    // break would start another header, and a NUL would cut the text handed to libcurl.
    const bool valueOk = value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
    if (!nameOk || !valueOk) {
        Log::Warning("header '{}' refused: it would break the request", ForLog(name));
        return false;
    }
    // Replace an earlier value of the same header.
    std::erase_if(_headers, [&](const std::string& h) {
        // Entries are stored as "Name: value" or "Name;", and neither mark is a token character,
        // so the first one ends the name.
        const auto end = h.find_first_of(":;");
        return EqualsNoCase(std::string_view(h).substr(0, end), name);
    });
    // libcurl sends "Name;" as an empty header; "Name:" would remove it.
    if (value.empty()) _headers.push_back(std::string(name) + ";");
    else _headers.push_back(std::string(name) + ": " + std::string(value));
    return true;
}

void HttpRequest::SetTimeout(double seconds) {
    // Rounded up, because 0 means no limit: 0.0004 s becomes 1 ms. Zero, negative and NaN values
    // all give 0. The client reads this once, when the request starts.
    _timeoutMs = seconds > 0 ? static_cast<long>(std::ceil(seconds * 1000.0)) : 0;
}

void HttpRequest::SetDownloadHandler(std::shared_ptr<DownloadHandler> handler) {
    if (_sent) {
        Log::Warning("receive handler set after the request to {} was sent; ignored", ForLog(_url));
        return;
    }
    _handler = std::move(handler);
}

// Allowed after Send, since the client takes the callback only when it reports completion.
void HttpRequest::SetOnComplete(std::function<void(HttpRequest&)> callback) { _onComplete = std::move(callback); }

void HttpRequest::Send() {
    if (_sent) {
        Log::Warning("request to {} sent twice; ignored", ForLog(_url));
        return;
    }
    _sent = true;
    if (!_handler) _handler = std::make_shared<DownloadHandlerBuffer>();
    // A failure to start does not call back from here; the client queues it for its next pump.
    HttpClient::Start(*this);
}

void HttpRequest::Abort() {
    if (IsDone()) {
        _onComplete = nullptr;  // a failure to start is still waiting to be reported
        return;
    }
    _sent = true;  // an aborted request cannot be sent any more
    HttpClient::Stop(*this);
    _result = HttpResult::Aborted;
    _error = "Request aborted";
    // `_delivering` is left alone, as a handler that calls Abort may still be reading from it.
    _pending.clear();
    // The callback may own this request; let it go last.
    auto callback = std::move(_onComplete);
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
    _onComplete = nullptr;
}

float HttpRequest::DownloadProgress() const {
    if (_result == HttpResult::Success || _result == HttpResult::ProtocolError) return 1.f;
    float p = 0.f;
    if (_handler) {
        // The handler's own count wins. Otherwise 250 of 1000 bytes gives 0.25, and an unknown or
        // zero length gives 0 until the request finishes.
        if (auto own = _handler->Progress()) p = *own;
        else if (_contentLength > 0) p = static_cast<float>(static_cast<double>(_downloaded) / static_cast<double>(_contentLength));
    }
    // std::clamp would let a NaN from the handler through.
    if (!std::isfinite(p)) return 0.f;
    return std::clamp(p, 0.f, 1.f);
}

std::string HttpRequest::Text() const {
    // A null handler or one of another type gives a null pointer here, and so an empty text.
    if (auto* buffer = dynamic_cast<DownloadHandlerBuffer*>(_handler.get())) return buffer->Text();
    return {};
}

std::string HttpRequest::ResponseHeader(std::string_view name) const {
    // The first match wins when a header is repeated. An empty result can mean a missing header or
    // a blank value.
    for (const auto& [key, value] : _responseHeaders)
        if (EqualsNoCase(key, name)) return value;
    return {};
}

}  // namespace lv
