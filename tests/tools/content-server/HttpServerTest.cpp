/*
 * Drives an HttpServer over loopback, mostly with hand-written request text, to pin down parsing,
 * keep-alive, time-outs, sharing of workers and pacing. The fixture's Start installs a handler
 * that notes each request it sees and, through the response's done callback, how each answer
 * ended; the tests compare those notes with the bytes received. Handler and callback run on the
 * server's threads, so the notes are guarded by one mutex. Two tests put a handler of their own in
 * place of the fixture's.
 */
#include "content-server/HttpServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/fs/TempDir.h"
#include "tools/content-server/RawHttp.h"

using namespace lv::cs;
using namespace lv::test;

namespace {

// A server whose one document is "hello" at /hello and whose /file is a file on disk.
class HttpServerTest : public ::testing::Test {
protected:
    // Workers and time-outs come from the caller, while address and port are always set here. A
    // port of 0 lets the system choose, and the result is in port afterwards.
    void Start(HttpServer::Options o = {}) {
        // The 300000 bytes must match the fileSize given in the handler, which is what the server
        // announces as the length.
        std::ofstream(tmp / "file.bin", std::ios::binary) << std::string(300000, 'f');
        o.bind = "127.0.0.1";
        o.port = 0;
        server = std::make_unique<HttpServer>(o, [this](const HttpRequest& req) {
            HttpResponse res;
            {
                std::lock_guard lock(m);
                seen.push_back(req.method + " " + req.path);
            }
            if (req.path == "/hello") res.body = "hello";
            else if (req.path == "/file") {
                // Opened anew for each request, HEAD included, and handed over with the response;
                // nothing in the test closes it.
                res.fd = ::open((tmp / "file.bin").c_str(), O_RDONLY | O_CLOEXEC);
                res.fileSize = 300000;
            } else res.status = 404;
            // Called with whether the whole body went out and how many bytes did, possibly on
            // another thread than the test's, hence the lock.
            res.done = [this](bool complete, uint64_t bytes) {
                std::lock_guard lock(m);
                outcomes.push_back({complete, bytes});
            };
            return res;
        });
        std::string why;
        ASSERT_TRUE(server->Start(&why)) << why;
        port = server->Port();
    }
    void TearDown() override {
        // Stopped before the members go: the mutex and both lists are declared after the server
        // and so are destroyed first, while handlers still use them.
        if (server) server->Stop();
    }

    TempDir tmp;
    std::unique_ptr<HttpServer> server;
    uint16_t port = 0;
    std::mutex m;
    std::vector<std::string> seen;
    std::vector<std::pair<bool, uint64_t>> outcomes;
};

TEST_F(HttpServerTest, MalformedOrUnsupportedRequestsAreRefusedAndClosed) {
    Start();
    // Each request is a valid one with a single thing wrong: no version, a doubled space, a fourth
    // word, no leading slash. HTTP/2.0 is a known protocol in an unsupported version and gets 505,
    // while FTP is no HTTP at all and gets 400. A GET with a body is refused, and 9000 bytes of
    // header go over the limit.
    const std::pair<std::string, int> cases[] = {
        {"GET /hello\r\n\r\n", 400},
        {"GET  /hello HTTP/1.1\r\n\r\n", 400},
        {"GET /hello HTTP/1.1 extra\r\n\r\n", 400},
        {"GET hello HTTP/1.1\r\n\r\n", 400},
        {"GET http://127.0.0.1/hello HTTP/1.1\r\n\r\n", 400},
        {"GET /hello HTTP/2.0\r\n\r\n", 505},
        {"GET /hello FTP/1.1\r\n\r\n", 400},
        {"POST /hello HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405},
        {"DELETE /hello HTTP/1.1\r\n\r\n", 405},
        {"GET /hello HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", 400},
        {"GET /hello HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
        {"GET /hello HTTP/1.1\r\nNo colon here\r\n\r\n", 400},
        {"GET /hello HTTP/1.1\r\nBad Name: x\r\n\r\n", 400},
        {"GET /hello HTTP/1.1\r\n folded: x\r\n\r\n", 400},
        {"GET /he%zzllo HTTP/1.1\r\n\r\n", 400},
        {"GET /he%0 HTTP/1.1\r\n\r\n", 400},
        {"GET /he%00llo HTTP/1.1\r\n\r\n", 400},
        {"GET /hello HTTP/1.1\r\nX-Big: " + std::string(9000, 'x') + "\r\n\r\n", 431},
    };
    for (const auto& [request, status] : cases) {
        const std::string answer = RawRequest(port, request);
        EXPECT_EQ(StatusOf(answer), status) << request.substr(0, 60);
        // After a request that cannot be trusted to have ended where it seems to, the next one has
        // no certain start, so the connection must not be used again.
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << request.substr(0, 60);
    }
    std::lock_guard lock(m);
    // The handler must not have run at all. The message is built only on failure, when the list
    // has a first entry.
    EXPECT_TRUE(seen.empty()) << "a refused request reached the handler: " << seen.front();
}

TEST_F(HttpServerTest, KeepAliveServesRequestsInOrderIncludingPipelinedOnes) {
    Start();
    const int fd = Connect(port);
    ASSERT_GE(fd, 0);
    // All three go out in one send, so the server must keep what it has read beyond the first
    // request. The last one asks for a close, which is what lets ReadAll come to an end.
    const std::string three = "GET /hello HTTP/1.1\r\nHost: x\r\n\r\nHEAD /file HTTP/1.1\r\nHost: x\r\n\r\n"
                              "GET /hello?q=1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    ::send(fd, three.data(), three.size(), MSG_NOSIGNAL);
    const std::string answer = ReadAll(fd);
    ::close(fd);
    // Two bodies of "hello", and the HEAD with the file's length but no body.
    size_t first = answer.find("hello"), second = answer.find("hello", first + 1);
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_NE(answer.find("Content-Length: 300000"), std::string::npos);
    // The file holds nothing but 'f', so three in a row would mean that the HEAD was answered with
    // a body.
    EXPECT_EQ(answer.find("fff"), std::string::npos);
    std::lock_guard lock(m);
    // The query is cut off the path, so "/hello?q=1" reaches the handler as "/hello".
    EXPECT_EQ(seen, (std::vector<std::string>{"GET /hello", "HEAD /file", "GET /hello"}));
}

TEST_F(HttpServerTest, HttpOneZeroClosesUnlessAskedToKeepAlive) {
    Start();
    EXPECT_NE(RawRequest(port, "GET /hello HTTP/1.0\r\n\r\n").find("Connection: close"), std::string::npos);
    const int fd = Connect(port, 1);
    const std::string req = "GET /hello HTTP/1.0\r\nConnection: keep-alive\r\n\r\n";
    ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
    char buf[4096];
    // A single receive instead of ReadAll, because the server keeps this connection open and its
    // end would not come soon.
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    ASSERT_GT(n, 0);
    EXPECT_NE(std::string(buf, static_cast<size_t>(n)).find("Connection: keep-alive"), std::string::npos);
    ::close(fd);
}

TEST_F(HttpServerTest, FilesGoOutWholeAndSilentClientsAreDroppedWithoutHoldingOthers) {
    HttpServer::Options o;
    // With one worker, the silent client would block everyone if a connection held its worker
    // while waiting for a request.
    o.workers = 1;
    o.readTimeout = std::chrono::seconds(1);
    Start(o);
    // A client that connects and says nothing, on the only worker.
    const int silent = Connect(port, 3);
    ASSERT_GE(silent, 0);
    const std::string answer = Get(port, "/file");
    EXPECT_EQ(StatusOf(answer), 200);
    EXPECT_EQ(BodyOf(answer), std::string(300000, 'f'));
    // The silent one is closed after the read time-out.
    const auto started = std::chrono::steady_clock::now();
    char c;
    // 0 means that the server closed the connection, whereas the client's own time-out would give
    // -1. That time-out is 3 seconds, longer than the server's 1, so the close comes first.
    EXPECT_EQ(::recv(silent, &c, 1, 0), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    ::close(silent);
    std::lock_guard lock(m);
    // Only the file request has an outcome; the silent client never got as far as a response.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], (std::pair<bool, uint64_t>{true, 300000}));
}

// Headsets that connect at once are spread over the workers: two connections made before
// either asks for anything sit on different workers, so one whose request holds its worker
// does not hold the other.
TEST_F(HttpServerTest, ConnectionsMadeAtOnceGoToDifferentWorkers) {
    std::mutex gate;
    std::condition_variable released;
    bool release = false, holding = false;
    // Two workers, and the path as body, so each answer shows which request it belongs to.
    server = std::make_unique<HttpServer>(HttpServer::Options{"127.0.0.1", 0, 2}, [&](const HttpRequest& req) {
        HttpResponse res;
        res.body = req.path;
        if (req.path == "/hold") {
            std::unique_lock lock(gate);
            holding = true;
            released.notify_all();
            // Bounded to 10 seconds, so a failed check in the test cannot leave the worker waiting
            // for good.
            released.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
        }
        return res;
    });
    ASSERT_TRUE(server->Start(nullptr));
    // Repeated, since connections shared out by chance could land on different workers once.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const int held = Connect(server->Port()), other = Connect(server->Port(), 3);
        ASSERT_GE(held, 0);
        ASSERT_GE(other, 0);
        const std::string hold = "GET /hold HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        const std::string hello = "GET /hello HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        ::send(held, hold.data(), hold.size(), MSG_NOSIGNAL);
        {
            std::unique_lock lock(gate);
            // The second request is sent only when the first is known to hold its worker;
            // otherwise it might simply be served before it.
            ASSERT_TRUE(released.wait_for(lock, std::chrono::seconds(5), [&] { return holding; }));
        }
        ::send(other, hello.data(), hello.size(), MSG_NOSIGNAL);
        const std::string answer = ReadAll(other);  // within the 3 s receive time-out
        {
            std::lock_guard lock(gate);
            // Released only after the other answer has been read, so that answer cannot have come
            // from the held worker.
            release = true;
        }
        released.notify_all();
        EXPECT_EQ(BodyOf(answer), "/hello");
        EXPECT_EQ(BodyOf(ReadAll(held)), "/hold");
        ::close(held);
        ::close(other);
        std::lock_guard lock(gate);
        // Both flags go back for the next round. The held answer has been read to its end, so its
        // handler no longer looks at them.
        release = holding = false;
    }
}

TEST_F(HttpServerTest, ARateLimitPacesTheBody) {
    Start();
    // Start is called for the file it writes. Its server is then stopped and replaced by one whose
    // handler sets a rate.
    server->Stop();
    server = std::make_unique<HttpServer>(HttpServer::Options{"127.0.0.1"}, [this](const HttpRequest&) {
        HttpResponse res;
        res.fd = ::open((tmp / "file.bin").c_str(), O_RDONLY | O_CLOEXEC);
        res.fileSize = 300000;
        res.rateLimit = 600000;  // half a second for the body
        return res;
    });
    ASSERT_TRUE(server->Start(nullptr));
    const auto started = std::chrono::steady_clock::now();
    const std::string answer = Get(server->Port(), "/file");
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(BodyOf(answer).size(), 300000u);
    // 300000 bytes at 600000 a second take 0.5 s. The check asks for 350 ms, which leaves room for
    // a first burst, and sets no upper bound, so a slow machine does not fail it.
    EXPECT_GE(took, std::chrono::milliseconds(350));
}

}  // namespace
