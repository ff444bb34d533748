/*
 * Drives the HTTP client end to end against a server in the same process. A test builds a request,
 * sends it and runs engine frames until it is done; data and callbacks are handed over by the pump
 * within a frame, on the test's own thread. The server answers on other threads, so what both
 * sides touch is atomic or guarded by a mutex. Stalled routes wait for the release flag, which
 * lets a test examine a transfer stopped at a known byte. The flag must be set before the server
 * is stopped, as TearDown does.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/http/DownloadHandler.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/LoopbackServer.h"

using namespace lv;
using lv::test::LoopbackServer;
using lv::test::WaitFor;

namespace {

// Letter i is 7 * i modulo 26 steps after 'a': a, h, o, v, then 28 modulo 26 = 2 gives c. As 7 and
// 26 share no factor, all letters occur before the pattern repeats, so most misplaced pieces show
// up in a comparison.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
    return s;
}

// Records what the client hands over, and where in the frame it happens.
struct Recorder : DownloadHandler {
    // Static because the phase handlers that set it know no particular recorder.
    static inline bool inFrame = false;
    std::vector<std::string> events;
    std::string body;
    // Only ever switched on, so a single call outside the pump's part of the frame is remembered
    // to the end.
    bool outsideFrame = false;
    // Returned from ReceiveData; false tells the client that the handler refuses the data.
    bool accept = true;

    void ReceiveContentLength(uint64_t length) override {
        outsideFrame |= !inFrame;
        events.push_back("length " + std::to_string(length));
    }
    bool ReceiveData(const uint8_t* data, size_t size) override {
        outsideFrame |= !inFrame;
        // Neighbouring chunks count as one event, since how a body is cut up depends on the
        // network. Three chunks in a row still give a single "data".
        if (events.empty() || events.back() != "data") events.push_back("data");
        body.append(reinterpret_cast<const char*>(data), size);
        return accept;
    }
    void Complete() override {
        outsideFrame |= !inFrame;
        events.push_back("complete");
    }
};

class HttpTest : public ::testing::Test {
protected:
    LoopbackServer srv;
    const std::string big = Pattern(300000);
    // Written by the test thread and polled by server threads, hence atomic.
    std::atomic<bool> release{false};  // lets a stalled answer go on
    std::atomic<bool> servedFirstHalf{false};

    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        // Marks the part of the frame between input and layout, where the pump runs.
        Engine::AddPhaseHandler(FramePhase::Input, [] { Recorder::inFrame = true; });
        Engine::AddPhaseHandler(FramePhase::Layout, [] { Recorder::inFrame = false; });

        auto& s = srv.server;
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        s.Post("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        // Waits before any header is sent, so the client sees no answer at all until release.
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            WaitFor([this] { return release.load(); });
            res.set_content("late", "text/plain");
        });
        // Half the body, then a pause until the test lets it go on.
        s.Get("/halves", [this](const httplib::Request&, httplib::Response& res) {
            // The full length of 300000 is announced up front. The provider is called with offset
            // 0 and sends 150000 bytes, then with offset 150000, where it waits before sending the
            // other 150000.
            res.set_content_provider(big.size(), "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         const size_t half = big.size() / 2;
                                         if (offset < half) {
                                             sink.write(big.data(), half);
                                             servedFirstHalf = true;
                                             return true;
                                         }
                                         WaitFor([this] { return release.load(); });
                                         // Starts at the offset handed in, so it continues exactly
                                         // where the first write ended.
                                         sink.write(big.data() + offset, big.size() - offset);
                                         return true;
                                     });
        });
        // No announced length: the body is sent in chunks, the second after the pause.
        s.Get("/chunked", [this](const httplib::Request&, httplib::Response& res) {
            // The offset is what has been sent so far: 0 on the first call, 5 after "first".
            res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                if (offset == 0) {
                    sink.write("first", 5);
                    return true;
                }
                WaitFor([this] { return release.load(); });
                sink.write("second", 6);
                // Without an announced length only this call tells the client that the body has
                // ended.
                sink.done();
                return true;
            });
        });
        // The headers at once, the body only when the test lets it go.
        s.Get("/late-body", [this](const httplib::Request&, httplib::Response& res) {
            // The length 4 matches "late". It goes out with the headers, before the provider is
            // asked for data.
            res.set_content_provider(4, "text/plain", [this](size_t, size_t, httplib::DataSink& sink) {
                WaitFor([this] { return release.load(); });
                return sink.write("late", 4);
            });
        });
        s.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(big, "application/octet-stream");
        });
        ASSERT_TRUE(srv.Start());
    }
    void TearDown() override {
        // Comes first, because server threads may still be waiting for it and stopping the server
        // has to wait for them. The client's transfers are ended next, and the server goes last.
        release = true;
        HttpClient::AbortAll();
        Engine::Reset();
        srv.Stop();
    }
};

TEST_F(HttpTest, GetTextIntoTheDefaultBuffer) {
    auto req = HttpRequest::Get(srv.Url("/text"));
    int completions = 0;
    req->SetOnComplete([&](HttpRequest& r) {
        ++completions;
        EXPECT_TRUE(r.IsDone());
    });
    req->Send();
    // Sending only starts the transfer; completion needs a frame.
    EXPECT_FALSE(req->IsDone());
    ASSERT_TRUE(Engine::RunUntil([&] { return req->IsDone(); }));
    EXPECT_EQ(req->Result(), HttpResult::Success);
    EXPECT_EQ(req->ResponseCode(), 200);
    EXPECT_EQ(req->Text(), "hello");
    EXPECT_EQ(req->Error(), "");
    EXPECT_EQ(req->DownloadedBytes(), 5u);
    EXPECT_EQ(req->ContentLength(), 5);
    EXPECT_FLOAT_EQ(req->DownloadProgress(), 1.f);
    // The server wrote "Content-Type", so the lookup must ignore case.
    EXPECT_EQ(req->ResponseHeader("content-type"), "text/plain");
    // A few more frames would expose a second completion call.
    Engine::RunFrames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

TEST_F(HttpTest, HandlerGetsLengthThenChunksThenCompleteInsideTheFrame) {
    auto rec = std::make_shared<Recorder>();
    auto req = HttpRequest::Get(srv.Url("/halves"));
    // The handler is set before sending, so it also receives the length and the first bytes.
    req->SetDownloadHandler(rec);
    req->Send();
    EXPECT_TRUE(rec->events.empty()) << "nothing may arrive before the frame pumps";
    EXPECT_FLOAT_EQ(req->DownloadProgress(), 0.f);

    // The server holds back the second half, so the first half is all there is for now.
    const size_t half = big.size() / 2;
    ASSERT_TRUE(Engine::RunUntil([&] { return req->DownloadedBytes() >= half; }));
    // Exact equality holds because the server cannot go past the half before release.
    EXPECT_EQ(req->DownloadedBytes(), half);
    EXPECT_EQ(req->ContentLength(), static_cast<int64_t>(big.size()));
    // 150000 of 300000 bytes, so 0.5.
    EXPECT_FLOAT_EQ(req->DownloadProgress(), static_cast<float>(half) / static_cast<float>(big.size()));
    EXPECT_FALSE(req->IsDone());

    release = true;
    float last = req->DownloadProgress();
    // The condition runs again after each frame, so it doubles as a check that progress does not
    // fall along the way.
    ASSERT_TRUE(Engine::RunUntil([&] {
        EXPECT_GE(req->DownloadProgress(), last);
        last = req->DownloadProgress();
        return req->IsDone();
    }));
    EXPECT_EQ(req->Result(), HttpResult::Success);
    EXPECT_EQ(rec->body, big);
    EXPECT_EQ(req->DownloadedBytes(), big.size());
    EXPECT_FLOAT_EQ(req->DownloadProgress(), 1.f);
    // The length comes once and first, the completion once and last, with all the chunks merged
    // between them.
    const std::vector<std::string> expected = {"length " + std::to_string(big.size()), "data", "complete"};
    EXPECT_EQ(rec->events, expected);
    EXPECT_FALSE(rec->outsideFrame);
}

TEST_F(HttpTest, OnTheSimulatedClockNoAppTimePassesBeforeTheBodyBegins) {
    auto req = HttpRequest::Get(srv.Url("/late-body"));
    req->Send();
    // Pumps directly instead of running frames, so the headers arrive without the frame count
    // moving.
    ASSERT_TRUE(WaitFor([&] {
        HttpClient::Pump();
        return req->ContentLength() == 4;
    }));
    // The body comes a while after the headers, on the wall clock only.
    std::thread later([this] {
        // At 72 frames a second 60 ms is more than four frames, yet at most two may be counted
        // below: the frame has to wait for the body.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        release = true;
    });
    const uint64_t f0 = Time::FrameCount();
    const bool done = Engine::RunUntil([&] { return req->IsDone(); });
    // Joined before the assertion, because a failing ASSERT leaves the function at once and
    // destroying a running thread object ends the program.
    later.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(req->Text(), "late");
    EXPECT_LE(Time::FrameCount() - f0, 2u);

    // The rest of a body on its way holds no frame: its pace is the server's.
    auto halves = HttpRequest::Get(srv.Url("/halves"));
    // Closed again after the first request finished; otherwise the second half would follow
    // without a pause.
    release = false;
    halves->Send();
    ASSERT_TRUE(Engine::RunUntil([&] { return halves->DownloadedBytes() > 0; }));
    const auto t0 = std::chrono::steady_clock::now();
    Engine::RunFrames(10);
    // Ten frames in under half of one hold show that the frames do not wait once the body has
    // begun.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::duration<double>(HttpClient::HeadlessHold / 2));
    EXPECT_FALSE(halves->IsDone());
}

// A handler that keeps its own count, as a file handler does.
struct OwnProgress : DownloadHandler {
    // Set by the test and handed out unchanged, including values outside 0 to 1.
    float value = 0;
    bool ReceiveData(const uint8_t*, size_t) override { return true; }
    // A value here takes the place of the figure worked out from the length.
    std::optional<float> Progress() const override { return value; }
};

TEST_F(HttpTest, ProgressWithoutALengthOrFromTheHandler) {
    auto chunked = HttpRequest::Get(srv.Url("/chunked"));
    auto own = std::make_shared<OwnProgress>();
    auto counted = HttpRequest::Get(srv.Url("/halves"));
    counted->SetDownloadHandler(own);
    chunked->Send();
    counted->Send();
    // Five bytes are "first", after which the chunked route pauses.
    ASSERT_TRUE(Engine::RunUntil([&] { return chunked->DownloadedBytes() >= 5 && counted->DownloadedBytes() > 0; }));
    // -1 stands for a length the server did not announce; progress then stays at 0 until the end.
    EXPECT_EQ(chunked->ContentLength(), -1);
    EXPECT_FLOAT_EQ(chunked->DownloadProgress(), 0.f);

    // The request limits what the handler reports: 7 becomes 1 and -1 becomes 0. NaN needs its own
    // treatment, since each ordering comparison with it is false, and is shown as 0.
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {std::nanf(""), 0.f}, {7.f, 1.f}, {-1.f, 0.f}};
    for (const auto& [reported, shown] : cases) {
        own->value = reported;
        EXPECT_FLOAT_EQ(counted->DownloadProgress(), shown) << reported;
    }
    release = true;
    ASSERT_TRUE(Engine::RunUntil([&] { return chunked->IsDone() && counted->IsDone(); }));
    EXPECT_EQ(chunked->Text(), "firstsecond");
    EXPECT_FLOAT_EQ(chunked->DownloadProgress(), 1.f);
    // The handler still reports -1 from the last case, so a finished request must show 1 without
    // asking it.
    EXPECT_FLOAT_EQ(counted->DownloadProgress(), 1.f);
}

TEST_F(HttpTest, FailuresAreReportedByKind) {
    // Started and stopped to obtain an address on which nothing listens any more, so connecting is
    // refused.
    LoopbackServer closed;
    ASSERT_TRUE(closed.Start());
    const std::string refused = closed.Url("/x");
    closed.Stop();

    struct Case {
        std::string url;
        double timeout;
        HttpResult result;
        long code;
        std::string body;
    };
    // An answer with an error status keeps its code and body. Where no answer came, the code is 0
    // and the text is empty. The stalled route ends through its timeout of 0.2, as release stays
    // false here.
    const Case cases[] = {
        {srv.Url("/missing"), 0, HttpResult::ProtocolError, 404, "not here"},
        {refused, 0, HttpResult::ConnectionError, 0, ""},
        {srv.Url("/slow"), 0.2, HttpResult::ConnectionError, 0, ""},
        {"file:///nonexistent/lumivale-http-test", 0, HttpResult::ConnectionError, 0, ""},
        {"ftp://127.0.0.1:1/x", 0, HttpResult::ConnectionError, 0, ""},
        {"", 0, HttpResult::ConnectionError, 0, ""},
    };
    for (const auto& c : cases) {
        auto req = HttpRequest::Get(c.url);
        req->SetTimeout(c.timeout);
        bool called = false;
        // The callback has to run for failures just as for success.
        req->SetOnComplete([&](HttpRequest&) { called = true; });
        req->Send();
        ASSERT_TRUE(Engine::RunUntil([&] { return req->IsDone(); })) << c.url;
        EXPECT_EQ(req->Result(), c.result) << c.url << " " << req->Error();
        EXPECT_EQ(req->ResponseCode(), c.code) << c.url;
        // Every kind of failure carries a message, a plain 404 included.
        EXPECT_FALSE(req->Error().empty()) << c.url;
        EXPECT_EQ(req->Text(), c.body) << c.url;
        EXPECT_TRUE(called) << c.url;
    }
}

TEST_F(HttpTest, FormFieldsArriveUrlEncodedInOrder) {
    // The route writes these variables on a server thread while the test reads them on its own.
    std::mutex m;
    std::string body, contentType;
    httplib::Params params;
    srv.server.Post("/form", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m);
        body = req.body;
        contentType = req.get_header_value("Content-Type");
        params = req.params;
        res.set_content("ok", "text/plain");
    });
    // The first field shares its name with a header, yet must travel in the body and leave the
    // real header alone. The values hold characters with a meaning in forms: '&' has to become
    // %26, '+' %2B and '%' %25, or they would split or change the value.
    const HttpRequest::Fields fields = {
        {"Content-Type", "application/json"},
        {"email", "a&b=c d@example.com"},
        {"password", "p+ss wörd ✓%20"},
        {"returnSecureToken", "true"},
    };
    auto req = HttpRequest::PostForm(srv.Url("/form"), fields);
    req->Send();
    ASSERT_TRUE(Engine::RunUntil([&] { return req->IsDone(); }));
    ASSERT_EQ(req->Result(), HttpResult::Success) << req->Error();
    std::lock_guard lock(m);
    EXPECT_EQ(contentType, "application/x-www-form-urlencoded");
    ASSERT_EQ(params.size(), fields.size());
    for (const auto& [name, value] : fields) {
        auto it = params.find(name);
        ASSERT_NE(it, params.end()) << name;
        EXPECT_EQ(it->second, value) << name;
    }
    // The order is read from the raw body, because the parsed params do not keep it. An '=' inside
    // a value is sent as %3D, so these searches find field names only.
    EXPECT_LT(body.find("Content-Type="), body.find("email="));
    EXPECT_LT(body.find("email="), body.find("password="));
    EXPECT_LT(body.find("password="), body.find("returnSecureToken="));
}

TEST_F(HttpTest, JsonBodiesWithHeadersAndMethod) {
    std::mutex m;
    std::vector<std::string> seen;
    // Turns each request into one line of text. A header that was not sent reads as empty, so
    // nothing may follow "evil=".
    auto record = [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m);
        seen.push_back(req.method + " " + req.get_header_value("Content-Type") + " " +
                       req.get_header_value("X-HTTP-Method-Override") + " " + req.body + " evil=" +
                       req.get_header_value("Evil"));
        res.set_content("{}", "application/json");
    };
    srv.server.Post("/json", record);
    srv.server.Put("/json", record);

    auto post = HttpRequest::Post(srv.Url("/json"), R"({"a":1})", "application/json");
    // Adds a header only; the request itself still goes out as POST, as the expected line shows.
    EXPECT_TRUE(post->SetRequestHeader("X-HTTP-Method-Override", "PUT"));
    // A value that would smuggle a second header is refused.
    EXPECT_FALSE(post->SetRequestHeader("X-Note", "a\r\nEvil: 1"));
    // A header name may not contain a blank.
    EXPECT_FALSE(post->SetRequestHeader("Bad Name", "x"));
    auto put = HttpRequest::Put(srv.Url("/json"), "[1,2]", "application/json");
    post->Send();
    put->Send();
    ASSERT_TRUE(Engine::RunUntil([&] { return post->IsDone() && put->IsDone(); }));
    EXPECT_EQ(post->Result(), HttpResult::Success);
    EXPECT_EQ(put->Result(), HttpResult::Success);
    std::lock_guard lock(m);
    // Both transfers run at the same time and may arrive in either order. Sorting puts POST before
    // PUT, as 'O' comes before 'U'.
    std::sort(seen.begin(), seen.end());
    const std::vector<std::string> expected = {
        R"(POST application/json PUT {"a":1} evil=)",
        "PUT application/json  [1,2] evil=",
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(HttpTest, RedirectsAreFollowedForGetOnly) {
    auto get = HttpRequest::Get(srv.Url("/redirect"));
    auto post = HttpRequest::Post(srv.Url("/redirect"), "x", "text/plain");
    get->Send();
    post->Send();
    ASSERT_TRUE(Engine::RunUntil([&] { return get->IsDone() && post->IsDone(); }));
    EXPECT_EQ(get->ResponseCode(), 200);
    EXPECT_EQ(get->Text(), "hello");
    // The redirect itself is the final answer here; the body is not sent on to another address.
    EXPECT_EQ(post->ResponseCode(), 302);
}

TEST_F(HttpTest, ReadsLocalFiles) {
    // The process id keeps test runs at the same time apart. The blank and the non-ASCII letter
    // end up in both addresses.
    const auto dir = std::filesystem::temp_directory_path() / ("lv http ü-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto plain = dir / "data.txt";
    // Each special character would change the meaning of an unescaped address: '#' starts a
    // fragment, '?' a query, and "%41" would be decoded to "A".
    const auto odd = dir / "a#b?c%41.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is requested.
    std::ofstream(plain, std::ios::binary) << big;
    std::ofstream(odd, std::ios::binary) << "odd";
    // A plainly joined address (blank and non-ASCII bytes raw) and an escaped one.
    auto joined = HttpRequest::Get("file://" + plain.string());
    auto escaped = HttpRequest::Get(FileUrl(odd.string()));
    joined->Send();
    escaped->Send();
    ASSERT_TRUE(Engine::RunUntil([&] { return joined->IsDone() && escaped->IsDone(); }));
    // Both requests are done and hold their contents, so the folder can go before the checks.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(joined->Result(), HttpResult::Success) << joined->Error();
    EXPECT_EQ(joined->Text(), big);
    EXPECT_EQ(joined->ContentLength(), static_cast<int64_t>(big.size()));
    EXPECT_EQ(escaped->Result(), HttpResult::Success) << escaped->Error();
    EXPECT_EQ(escaped->Text(), "odd");
}

TEST_F(HttpTest, AbortMidTransferStopsEverything) {
    auto rec = std::make_shared<Recorder>();
    auto req = HttpRequest::Get(srv.Url("/halves"));
    req->SetDownloadHandler(rec);
    bool called = false;
    req->SetOnComplete([&](HttpRequest&) { called = true; });
    req->Send();
    ASSERT_TRUE(Engine::RunUntil([&] { return req->DownloadedBytes() > 0; }));
    // Takes effect at once: the checks below run without another frame.
    req->Abort();
    EXPECT_TRUE(req->IsDone());
    EXPECT_EQ(req->Result(), HttpResult::Aborted);
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
    // Taken before release, so that any byte still getting through afterwards would show as a
    // difference.
    const auto bytes = req->DownloadedBytes();
    release = true;
    Engine::RunFrames(20);
    EXPECT_EQ(req->DownloadedBytes(), bytes);
    EXPECT_EQ(rec->body.size(), bytes);
    // An abort by the caller is silent, unlike a refusal by the handler, which does run the
    // callback.
    EXPECT_FALSE(called);
    EXPECT_EQ(rec->events.back(), "data") << "no completion after an abort";
    req->Send();  // an aborted request stays aborted
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

TEST_F(HttpTest, HandlerThatRefusesDataAbortsWithACompletion) {
    auto rec = std::make_shared<Recorder>();
    // The first chunk is refused, which makes the client end the transfer itself.
    rec->accept = false;
    auto req = HttpRequest::Get(srv.Url("/big"));
    req->SetDownloadHandler(rec);
    HttpResult seen = HttpResult::InProgress;
    req->SetOnComplete([&](HttpRequest& r) { seen = r.Result(); });
    req->Send();
    ASSERT_TRUE(Engine::RunUntil([&] { return req->IsDone(); }));
    EXPECT_EQ(req->Result(), HttpResult::Aborted);
    // The callback already sees the final result, not InProgress.
    EXPECT_EQ(seen, HttpResult::Aborted);
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

TEST_F(HttpTest, ReleasedOrResetRequestsAreCleanedUpWithoutCallbacks) {
    bool called = false;
    // Watches the handler without keeping it alive.
    std::weak_ptr<Recorder> handler;
    {
        auto rec = std::make_shared<Recorder>();
        handler = rec;
        auto req = HttpRequest::Get(srv.Url("/halves"));
        req->SetDownloadHandler(rec);
        req->SetOnComplete([&called](HttpRequest&) { called = true; });
        req->Send();
        ASSERT_TRUE(Engine::RunUntil([&] { return req->DownloadedBytes() > 0; }));
    }
    // Leaving the scope dropped the last owner in the middle of the transfer. The client may not
    // own requests in flight, or the transfer would still be counted here.
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
    EXPECT_TRUE(handler.expired());

    // Engine::Reset drops the network hook; running transfers end with it and the next
    // request hooks in again.
    servedFirstHalf = false;
    // Kept by the test this time, so that its result can be read after the reset.
    auto stale = HttpRequest::Get(srv.Url("/halves"));
    stale->SetOnComplete([&called](HttpRequest&) { called = true; });
    stale->Send();
    ASSERT_TRUE(Engine::RunUntil([&] { return stale->DownloadedBytes() > 0; }));
    Engine::Reset();
    EXPECT_EQ(stale->Result(), HttpResult::Aborted);
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);

    auto fresh = HttpRequest::Get(srv.Url("/text"));
    fresh->Send();
    ASSERT_TRUE(Engine::RunUntil([&] { return fresh->IsDone(); }));
    EXPECT_EQ(fresh->Text(), "hello");
    // Covers both earlier requests: neither the release nor the reset may run a callback.
    EXPECT_FALSE(called);
}

TEST_F(HttpTest, RequestCanKeepItselfAliveThroughItsCallback) {
    std::string text;
    std::weak_ptr<HttpRequest> weak;
    {
        auto req = HttpRequest::Get(srv.Url("/text"));
        weak = req;
        // The callback owns its own request, a cycle that keeps it alive past the scope; without
        // it the transfer would be dropped there. The client has to let go of the callback once it
        // has run, or the request would never be freed.
        req->SetOnComplete([req, &text](HttpRequest& r) { text = r.Text(); });
        req->Send();
    }
    ASSERT_TRUE(Engine::RunUntil([&] { return !text.empty(); }));
    EXPECT_EQ(text, "hello");
    EXPECT_TRUE(weak.expired()) << "the cycle ends with the request";
}

TEST_F(HttpTest, DecodesImages) {
    auto png = Texture::Solid(3, 2, 0x11223344);
    // Four bytes make a pixel, so index 4 is the first byte of the second pixel. In a picture of
    // one colour, swapped or mirrored pixels would go unnoticed.
    png->rgba[4] = 0xEE;  // one pixel differs, so the order of the pixels is checked too
    const auto path = std::filesystem::temp_directory_path() / ("lv-http-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(png->SavePng(path.string()));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    srv.server.Get("/img.png", [&](const httplib::Request&, httplib::Response& res) { res.set_content(bytes, "image/png"); });

    auto image = std::make_shared<DownloadHandlerTexture>("img");
    auto notImage = std::make_shared<DownloadHandlerTexture>("text");
    auto a = HttpRequest::Get(srv.Url("/img.png"));
    auto b = HttpRequest::Get(srv.Url("/text"));
    a->SetDownloadHandler(image);
    // This body is the text "hello": the request completes, but no texture can come of it.
    b->SetDownloadHandler(notImage);
    a->Send();
    b->Send();
    ASSERT_TRUE(Engine::RunUntil([&] { return a->IsDone() && b->IsDone(); }));
    ASSERT_NE(image->GetTexture(), nullptr);
    EXPECT_EQ(image->GetTexture()->width, 3);
    EXPECT_EQ(image->GetTexture()->height, 2);
    EXPECT_EQ(image->GetTexture()->rgba, png->rgba);
    EXPECT_EQ(notImage->GetTexture(), nullptr);
}

TEST(UrlEncode, EscapesEverythingOutsideTheUnreservedSet) {
    // Letters, digits and "-._~" stay as they are and any other byte becomes '%' with two hex
    // digits. The letter ü is two bytes in UTF-8, so it gives two escapes.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"abc-._~XYZ09", "abc-._~XYZ09"},
        {"a b/c?d#e&f=g%h+i", "a%20b%2Fc%3Fd%23e%26f%3Dg%25h%2Bi"},
        {"ü", "%C3%BC"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(EscapeUrlComponent(in), out) << in;
    // Forms follow slightly different rules: a blank turns into '+', '*' stays and '~' is escaped.
    EXPECT_EQ(FormUrlEncode({{"a b", "1+2=3&x"}, {"k", "*-._~"}}), "a+b=1%2B2%3D3%26x&k=*-._%7E");
    // Slashes separate folders and are kept, while '#' and '%' inside a name are escaped.
    EXPECT_EQ(FileUrl("/a b/c#d%e.txt"), "file:///a%20b/c%23d%25e.txt");
    // A path without a leading slash gets one, so its first part is not taken for a host.
    EXPECT_EQ(FileUrl("rel/x"), "file:///rel/x");
    // Touches only bytes that may not stand in an address. The existing %20 is not escaped a
    // second time, and '?', '&', '=' and '#' keep their meaning.
    EXPECT_EQ(EscapeIllegalUrlBytes("http://h/a b?q=%20&x=ü#f"), "http://h/a%20b?q=%20&x=%C3%BC#f");
}

}  // namespace
