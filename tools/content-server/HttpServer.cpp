/*
 * Serves HTTP on non-blocking sockets from several threads, each with its own epoll set and
 * connection table. The workers share one listening socket; whichever accepts keeps the connection
 * or passes it through another's inbox, and from then on a single worker handles it. There Read
 * gathers bytes, Parse cuts off a request head, Handle calls the handler and Write sends the
 * answer, resuming on later events and returning to Parse for the next request. Tick enforces
 * deadlines and releases rate-limited transfers. Handler and done callbacks run on worker threads,
 * possibly several at once, and hold up that worker's other connections.
 */
#include "content-server/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace lv::cs {

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kMaxHead = 8192;
constexpr int kMaxRequestsPerConnection = 1000;
constexpr size_t kMaxConnectionsPerWorker = 4096;
constexpr int kTickMs = 100;
constexpr size_t kSendfileChunk = 4 << 20;

bool IsTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The decoded path, or none for a broken escape or a NUL.
std::optional<std::string> Decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '%') {
            // Both digits must be there: "%41" has size 3, so 0 + 2 passes and gives 4 * 16 + 1 =
            // 65, 'A'; "%4" has size 2 and is refused.
            if (i + 2 >= s.size()) return std::nullopt;
            const int hi = Hex(s[i + 1]), lo = Hex(s[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // Tested after decoding, so it catches "%00" as well as a raw NUL; either would cut the
        // path short in C calls.
        if (c == '\0') return std::nullopt;
        out.push_back(c);
    }
    return out;
}

std::string HttpDate() {
    const std::time_t now = std::time(nullptr);
    return fmt::format("{:%a, %d %b %Y %H:%M:%S} GMT", fmt::gmtime(now));
}

}  // namespace

const char* HttpServer::Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        default: return "Unknown";
    }
}

// One thread with its epoll set and connections. While it runs, conns and the date cache belong to
// that thread and need no lock; other threads reach in through open, stopping, wake and the inbox
// under its mutex.
struct HttpServer::Worker {
    struct Conn {
        int fd = -1;
        std::string remote;
        std::string in;
        bool writing = false;
        std::string out;  // status line, headers and a body kept in memory
        size_t outPos = 0;
        int file = -1;
        uint64_t fileOffset = 0, fileEnd = 0;
        uint64_t bodyBytes = 0, bodySent = 0;
        bool keepAlive = false;
        int requests = 0;
        uint64_t rate = 0;
        Clock::time_point bodyStart;
        bool throttled = false;
        // One timer for all phases: the read time-out after accept, the write time-out renewed by
        // each send that makes progress, the keep-alive time after a response. Received bytes do
        // not extend it, so a head sent in a trickle still has to be whole in time.
        Clock::time_point deadline;
        std::function<void(bool, uint64_t)> done;
        // Closed, its entry kept until the event that closed it has been handled: the code
        // up the stack may still hold it.
        bool closed = false;
    };

    HttpServer* server = nullptr;
    int epoll = -1;
    int wake = -1;  // another worker handed over a connection, or the server stops
    std::atomic<bool> stopping{false};
    std::atomic<size_t> open{0};  // connections this worker serves, read by the others
    std::mutex inboxMutex;
    std::vector<std::pair<int, std::string>> inbox;  // handed over, not yet taken
    std::thread thread;
    std::unordered_map<int, Conn> conns;
    std::string date;
    std::time_t dateSecond = 0;

    ~Worker() {
        for (const auto& handed : inbox) ::close(handed.first);  // handed over as the server stopped
        if (epoll >= 0) ::close(epoll);
        if (wake >= 0) ::close(wake);
    }

    void Run() {
        // A headset that hangs up mid-body gets EPIPE, not a signal that ends the server.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        // Blocked for the thread because sendfile takes no flag like the MSG_NOSIGNAL that send
        // uses.
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        epoll_event events[64];
        for (;;) {
            const int n = ::epoll_wait(epoll, events, 64, kTickMs);
            if (n < 0 && errno != EINTR) break;
            bool stop = false;
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                if (fd == wake) stop = TakeInbox();
                else if (fd == server->_listen) Accept();
                else Ready(fd, events[i].events);
                // After every event, not every batch: a closed descriptor's number can come back
                // from the next accept, and Register would then find the old entry, still marked
                // closed.
                Sweep();
            }
            if (stop) break;
            Tick();
        }
        for (auto& entry : conns) Close(entry.first);
        conns.clear();
        std::lock_guard lock(inboxMutex);
        for (const auto& handed : inbox) ::close(handed.first);
        inbox.clear();
    }

    // True when the server stops; else takes the connections other workers handed over.
    bool TakeInbox() {
        // Reading resets the eventfd to zero; epoll is level-triggered here and would otherwise
        // report it again at once.
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(wake, &count, sizeof count);
        if (stopping) return true;
        std::vector<std::pair<int, std::string>> handed;
        {
            std::lock_guard lock(inboxMutex);
            handed.swap(inbox);
        }
        for (auto& [fd, remote] : handed) Register(fd, std::move(remote), true);
        return false;
    }

    // Whichever worker wakes accepts, but each connection goes to the worker that serves
    // the fewest: a burst of headsets would otherwise pile onto one thread while the others idle.
    void Accept() {
        for (;;) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const int fd = ::accept4(server->_listen, reinterpret_cast<sockaddr*>(&from), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;  // EAGAIN: another worker took it, or none left
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            char address[INET_ADDRSTRLEN] = "?";
            ::inet_ntop(AF_INET, &from.sin_addr, address, sizeof address);
            // Ties stay with this worker, as only a strictly lower count wins: with 3 here and 1
            // and 1 elsewhere, the first 1 is taken. The counts are read relaxed, since a stale
            // one costs only balance.
            Worker* target = this;
            for (const auto& w : server->_workers)
                if (w->open.load(std::memory_order_relaxed) < target->open.load(std::memory_order_relaxed)) target = w.get();
            if (target == this) {
                Register(fd, address);
                continue;
            }
            target->open.fetch_add(1, std::memory_order_relaxed);  // counted now, so the next pick sees it
            {
                std::lock_guard lock(target->inboxMutex);
                target->inbox.emplace_back(fd, address);
            }
            const uint64_t wakeOne = 1;
            [[maybe_unused]] const ssize_t n = ::write(target->wake, &wakeOne, sizeof wakeOne);
        }
    }

    // counted says that Accept has already added this connection to open, so it is neither added
    // twice nor left in when the worker is full.
    void Register(int fd, std::string remote, bool counted = false) {
        if (conns.size() >= kMaxConnectionsPerWorker) {
            ::close(fd);
            if (counted) open.fetch_sub(1, std::memory_order_relaxed);
            return;
        }
        if (!counted) open.fetch_add(1, std::memory_order_relaxed);
        Conn& c = conns[fd];
        c.fd = fd;
        c.remote = std::move(remote);
        c.deadline = Clock::now() + server->_options.readTimeout;
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP;
        ev.data.fd = fd;
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &ev);
    }

    void Interest(Conn& c, uint32_t events) {
        epoll_event ev{};
        ev.events = events;
        ev.data.fd = c.fd;
        ::epoll_ctl(epoll, EPOLL_CTL_MOD, c.fd, &ev);
    }

    void Close(int fd) {
        auto it = conns.find(fd);
        if (it == conns.end() || it->second.closed) return;
        Finish(it->second, false);
        open.fetch_sub(1, std::memory_order_relaxed);  // before the peer can see the close
        ::close(fd);
        it->second.closed = true;
    }

    void Sweep() { std::erase_if(conns, [](const auto& entry) { return entry.second.closed; }); }

    // Ends the response under way, if any, telling whoever asked how it went.
    void Finish(Conn& c, bool complete) {
        if (c.file >= 0) ::close(c.file);
        c.file = -1;
        // A moved-from std::function has an unspecified value, hence the explicit reset: an empty
        // done is what keeps a later Close from reporting the same response twice.
        if (auto done = std::move(c.done)) {
            c.done = {};
            done(complete, c.bodySent);
        }
    }

    void Ready(int fd, uint32_t events) {
        auto it = conns.find(fd);
        if (it == conns.end() || it->second.closed) return;
        Conn& c = it->second;
        if (events & (EPOLLERR | EPOLLHUP)) return Close(fd);
        // A client that shuts its side while we answer has gone (and would wake us for ever).
        if (c.writing && (events & EPOLLRDHUP)) return Close(fd);
        if (c.writing) {
            if (events & EPOLLOUT) Write(c);
            return;
        }
        if (!Read(c)) return Close(fd);
        Parse(c);
    }

    // False when the connection is over (closed by the client, or an error).
    bool Read(Conn& c) {
        char buf[16384];
        for (;;) {
            const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n > 0) {
                c.in.append(buf, static_cast<size_t>(n));
                // Past twice the head limit, 16,384 bytes, reading pauses, so a client that keeps
                // sending cannot hold the worker in this loop.
                if (c.in.size() > kMaxHead * 2) return true;  // Parse refuses it
                continue;
            }
            if (n == 0) return false;
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
    }

    // Answers an error without the handler's part and ends the connection: keepAlive goes false
    // and waiting input is dropped, since after a bad head the start of the next request is
    // uncertain. extra goes among the headers as it is and must end in CRLF. bodyBytes is 0, so
    // the error text is not counted as body sent.
    void Refuse(Conn& c, int status, const char* extra = "") {
        const std::string body = fmt::format("{} {}\n", status, Reason(status));
        c.out = fmt::format("HTTP/1.1 {} {}\r\nDate: {}\r\nServer: lumivale-content-server\r\n{}"
                            "Content-Type: text/plain; charset=utf-8\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
                            status, Reason(status), Date(), extra, body.size(), body);
        c.outPos = 0;
        c.bodyBytes = 0;
        c.bodySent = 0;
        c.rate = 0;
        c.keepAlive = false;
        c.in.clear();
        StartWriting(c);
    }

    // Formatted again only when the second changes; the reference is to the worker's cached
    // string, which a later call may overwrite.
    const std::string& Date() {
        const std::time_t now = std::time(nullptr);
        if (now != dateSecond) {
            dateSecond = now;
            date = HttpDate();
        }
        return date;
    }

    // Handles complete heads until a response has to wait for the socket. Write calls back here
    // after a response on a kept-alive connection, so by the time Handle returns the rest of the
    // buffer may be used up already.
    void Parse(Conn& c) {
        while (!c.writing && !c.closed) {
            const size_t end = c.in.find("\r\n\r\n");
            if (end == std::string::npos) {
                if (c.in.size() > kMaxHead) Refuse(c, 431);
                return;
            }
            if (end > kMaxHead) return Refuse(c, 431);
            // A copy, because Handle keeps views into it while Refuse clears c.in and a nested
            // Parse erases from it.
            const std::string head = c.in.substr(0, end);
            c.in.erase(0, end + 4);
            Handle(c, head);
        }
    }

    void Handle(Conn& c, std::string_view head) {
        const size_t lineEnd = head.find("\r\n");
        const std::string_view line = head.substr(0, lineEnd);
        // For "GET /a HTTP/1.1" s1 is 3 and s2 is 6, so the target takes 6 - 3 - 1 = 2 characters.
        // Exactly two spaces are accepted: a third fails the test below.
        const size_t s1 = line.find(' '), s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
        if (s1 == std::string_view::npos || s2 == std::string_view::npos || line.find(' ', s2 + 1) != std::string_view::npos)
            return Refuse(c, 400);
        const std::string_view method = line.substr(0, s1), target = line.substr(s1 + 1, s2 - s1 - 1),
                               version = line.substr(s2 + 1);
        if (version != "HTTP/1.1" && version != "HTTP/1.0") {
            return Refuse(c, version.rfind("HTTP/", 0) == 0 ? 505 : 400);
        }
        // HTTP/1.1 keeps the connection unless told otherwise, HTTP/1.0 closes it; a Connection
        // header below overrides either, and the last one that says close or keep-alive counts.
        bool keepAlive = version == "HTTP/1.1";
        std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
        while (!rest.empty()) {
            const size_t e = rest.find("\r\n");
            const std::string_view h = rest.substr(0, e);
            rest = e == std::string_view::npos ? std::string_view() : rest.substr(e + 2);
            const size_t colon = h.find(':');
            if (colon == std::string_view::npos || colon == 0) return Refuse(c, 400);
            const std::string_view name = h.substr(0, colon), value = Trim(h.substr(colon + 1));
            // A blank is no token character, so "Host : x" is refused here, as is a folded
            // continuation line that happens to contain a colon.
            if (!std::all_of(name.begin(), name.end(), IsTokenChar)) return Refuse(c, 400);
            if (value.find_first_of("\r\n") != std::string_view::npos) return Refuse(c, 400);
            if (EqualsNoCase(name, "Connection")) {
                if (EqualsNoCase(value, "close")) keepAlive = false;
                else if (EqualsNoCase(value, "keep-alive")) keepAlive = true;
            } else if (EqualsNoCase(name, "Transfer-Encoding") || (EqualsNoCase(name, "Content-Length") && value != "0")) {
                // Parse relies on this: with no body accepted, whatever follows the blank line can
                // only be the next request.
                return Refuse(c, 400);  // requests here carry no body
            }
        }
        if (method != "GET" && method != "HEAD") return Refuse(c, 405, "Allow: GET, HEAD\r\n");
        if (target.empty() || target[0] != '/') return Refuse(c, 400);
        const auto path = Decode(target.substr(0, target.find('?')));
        if (!path) return Refuse(c, 400);

        HttpRequest req{std::string(method), std::string(target), *path, c.remote};
        HttpResponse res;
        // An exception that left the thread function would end the process, so a std::exception
        // from the handler becomes a 500.
        try {
            res = server->_handler(req);
        } catch (const std::exception&) {
            res = HttpResponse{};
            res.status = 500;
            res.body = "500 Internal Server Error\n";
        }
        const bool headOnly = method == "HEAD";
        // The thousandth request on a connection still gets its answer, marked "Connection:
        // close": ++requests is then 1000, no longer below the limit.
        c.keepAlive = keepAlive && ++c.requests < kMaxRequestsPerConnection;
        c.done = std::move(res.done);
        c.bodySent = 0;
        c.rate = res.rateLimit;
        c.bodyStart = Clock::now();
        // A file's length is what the handler put in fileSize, not looked up here; HEAD announces
        // the same length as GET though no body follows.
        const uint64_t length = res.fd >= 0 ? res.fileSize : res.body.size();
        c.out = fmt::format("HTTP/1.1 {} {}\r\nDate: {}\r\nServer: lumivale-content-server\r\nContent-Type: {}\r\n"
                            "Content-Length: {}\r\nConnection: {}\r\n\r\n",
                            res.status, Reason(res.status), Date(), res.contentType, length,
                            c.keepAlive ? "keep-alive" : "close");
        c.outPos = 0;
        c.bodyBytes = headOnly ? 0 : length;
        // The descriptor is now the server's to close: here at once for HEAD, else in Finish.
        if (res.fd >= 0) {
            if (headOnly) ::close(res.fd);
            else c.file = res.fd, c.fileOffset = 0, c.fileEnd = res.fileSize;
        } else if (!headOnly) {
            c.out += res.body;
        }
        StartWriting(c);
    }

    void StartWriting(Conn& c) {
        c.writing = true;
        c.throttled = false;
        c.deadline = Clock::now() + server->_options.writeTimeout;
        // Set before Write, which may finish or be throttled and ask for other events; the other
        // way round, this would overwrite its choice.
        Interest(c, EPOLLOUT | EPOLLRDHUP);
        Write(c);
    }

    // Bytes of body the rate limit lets out now.
    uint64_t Allowed(const Conn& c) const {
        if (!c.rate) return UINT64_MAX;
        const double elapsed = std::chrono::duration<double>(Clock::now() - c.bodyStart).count();
        // Elapsed time times the rate, plus a tenth of a second's worth in advance, plus 1 so that
        // a rate below 10 can start too. At 1,000,000 bytes a second, 100,001 bytes may go at
        // once; after 0.5 s 600,001 are due, and with 100,001 sent 500,000 more are allowed.
        const auto due = static_cast<uint64_t>(elapsed * static_cast<double>(c.rate)) + c.rate / 10 + 1;
        return due > c.bodySent ? due - c.bodySent : 0;
    }

    void Write(Conn& c) {
        const int fd = c.fd;
        while (c.outPos < c.out.size()) {
            // With a file to follow, MSG_MORE lets the kernel hold back a partial packet so that
            // the headers can travel with the first file bytes.
            const int more = c.file >= 0 ? MSG_MORE : 0;
            const ssize_t n = ::send(fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL | more);
            if (n > 0) {
                // Bytes of a body kept in memory count as body once the headers are out.
                const size_t headEnd = c.out.size() - (c.file >= 0 ? 0 : c.bodyBytes);
                const size_t before = c.outPos;
                c.outPos += static_cast<size_t>(n);
                // With 150 bytes of headers and a 50-byte body, a first send of 170 adds 170 - 150
                // = 20 and a second of 30 adds 200 - 170 = 30, giving 50.
                if (c.outPos > headEnd) c.bodySent += c.outPos - std::max(before, headEnd);
                c.deadline = Clock::now() + server->_options.writeTimeout;
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
            return Close(fd);
        }
        while (c.file >= 0 && c.fileOffset < c.fileEnd) {
            const uint64_t allowed = Allowed(c);
            if (allowed == 0) {
                c.throttled = true;
                // EPOLLOUT has to go during the wait: a writable socket would wake the worker over
                // and over. Tick asks for it again.
                Interest(c, EPOLLRDHUP);
                return;
            }
            auto offset = static_cast<off_t>(c.fileOffset);
            const size_t count = static_cast<size_t>(std::min<uint64_t>({c.fileEnd - c.fileOffset, kSendfileChunk, allowed}));
            const ssize_t n = ::sendfile(fd, c.file, &offset, count);
            if (n > 0) {
                c.fileOffset = static_cast<uint64_t>(offset);
                c.bodySent += static_cast<uint64_t>(n);
                c.deadline = Clock::now() + server->_options.writeTimeout;
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
            // 0: the file shrank under us; the client sees a short body.
            return Close(fd);
        }
        // The response is out.
        Finish(c, true);
        c.writing = false;
        c.out.clear();
        c.outPos = 0;
        if (!c.keepAlive) return Close(fd);
        c.deadline = Clock::now() + server->_options.keepAlive;
        Interest(c, EPOLLIN | EPOLLRDHUP);
        // No event would announce it: its bytes are already in c.in and no longer in the socket.
        Parse(c);  // a request that came right behind (pipelined)
    }

    void Tick() {
        const auto now = Clock::now();
        std::vector<int> expired;
        for (auto& [fd, c] : conns) {
            // The deadline is renewed before it is tested, so a pause imposed by the rate limit is
            // not taken for a stalled client.
            if (c.throttled && Allowed(c) > 0) {
                c.throttled = false;
                Interest(c, EPOLLOUT | EPOLLRDHUP);
                c.deadline = now + server->_options.writeTimeout;
            }
            if (now >= c.deadline) expired.push_back(fd);
        }
        for (const int fd : expired) Close(fd);
        Sweep();
    }
};

HttpServer::HttpServer(Options options, Handler handler) : _options(std::move(options)), _handler(std::move(handler)) {}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Start(std::string* error) {
    Stop();
    auto fail = [&](const std::string& why) {
        if (error) *error = fmt::format("cannot listen for HTTP on {}:{}: {}", _options.bind, _options.port, why);
        if (_listen >= 0) ::close(_listen);
        _listen = -1;
        return false;
    };
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(_options.port);
    if (::inet_pton(AF_INET, _options.bind.c_str(), &a.sin_addr) != 1) return fail("not an IPv4 address");
    _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (_listen < 0) return fail(std::strerror(errno));
    // Lets the port be bound again while connections from an earlier run are still in TIME_WAIT.
    const int one = 1;
    ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return fail(std::strerror(errno));
    if (::listen(_listen, 1024) != 0) return fail(std::strerror(errno));
    socklen_t len = sizeof a;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&a), &len);
    _port = ntohs(a.sin_port);

    size_t count = _options.workers;
    // hardware_concurrency may return 0 when it cannot tell, which the clamp raises to 1; 16 cores
    // give 8 workers.
    if (count == 0) count = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    for (size_t i = 0; i < count; ++i) {
        auto w = std::make_unique<Worker>();
        w->server = this;
        w->epoll = ::epoll_create1(EPOLL_CLOEXEC);
        w->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        epoll_event ev{};
        // EPOLLEXCLUSIVE spares waking every worker for each new connection on the shared
        // listening socket.
        ev.events = EPOLLIN | EPOLLEXCLUSIVE;
        ev.data.fd = _listen;
        ::epoll_ctl(w->epoll, EPOLL_CTL_ADD, _listen, &ev);
        epoll_event wake{};
        wake.events = EPOLLIN;
        wake.data.fd = w->wake;
        ::epoll_ctl(w->epoll, EPOLL_CTL_ADD, w->wake, &wake);
        _workers.push_back(std::move(w));
    }
    // Every worker exists before any runs: a worker that accepts reads the whole list.
    for (auto& w : _workers) w->thread = std::thread([raw = w.get()] { raw->Run(); });
    return true;
}

// Must not be called from the handler or a done callback, as it would join the thread it runs on.
// Before Start, or a second time, it finds nothing to do.
void HttpServer::Stop() {
    for (auto& w : _workers) {
        // Set before the wake-up is written, because TakeInbox looks at it only once woken.
        w->stopping = true;
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(w->wake, &one, sizeof one);
    }
    // All threads are joined before any worker is destroyed or the listening socket closed: one
    // still accepting may write to another's inbox and wake descriptor.
    for (auto& w : _workers)
        if (w->thread.joinable()) w->thread.join();
    _workers.clear();
    if (_listen >= 0) ::close(_listen);
    _listen = -1;
}

}  // namespace lv::cs
