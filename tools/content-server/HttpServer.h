#pragma once
// A small HTTP/1.1 server for what a content server does: GET (and HEAD) of documents and
// of files. Files go out with sendfile, straight from the page cache to the socket; a few
// worker threads each run an epoll loop over many connections, so a stalled or slow
// headset holds no thread. Requests carry no body; anything else is refused.
//
// Limits: 8 KiB of request line and headers; a request must arrive within the read
// time-out; a response that makes no progress for the write time-out is dropped; an idle
// kept-alive connection is closed after the keep-alive time.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lv::cs {

struct HttpRequest {
    std::string method;   // "GET" or "HEAD"
    std::string target;   // as sent, for the log
    std::string path;     // decoded, without the query
    std::string remote;   // the client's IPv4 address
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;      // unless a file is given
    int fd = -1;           // a file to send (the server closes it)
    uint64_t fileSize = 0;
    // Bytes per second for the body; 0: as fast as the client takes it.
    uint64_t rateLimit = 0;
    // After the response has gone out (complete) or was given up (not complete).
    std::function<void(bool complete, uint64_t bodyBytes)> done;
};

class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    struct Options {
        std::string bind = "0.0.0.0";
        uint16_t port = 0;  // 0: one the system chooses
        size_t workers = 0;  // 0: one per core, at most 8
        std::chrono::seconds readTimeout{10};
        std::chrono::seconds writeTimeout{20};
        std::chrono::seconds keepAlive{5};
    };

    HttpServer(Options options, Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts the workers; false with the reason when the port cannot be had.
    bool Start(std::string* error);
    // Stops accepting, closes every connection and joins the workers.
    void Stop();
    uint16_t Port() const { return _port; }

    static const char* Reason(int status);

private:
    struct Worker;
    Options _options;
    Handler _handler;
    int _listen = -1;
    uint16_t _port = 0;
    std::vector<std::unique_ptr<Worker>> _workers;
};

}  // namespace lv::cs
