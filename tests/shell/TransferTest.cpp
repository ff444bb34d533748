/*
 * Checks downloads end to end against a local HTTP server: rates, progress reports, callbacks
 * after success and failure, abandoned transfers, and delivery as text, texture or file. Transfers
 * run as routines on `host`, and HttpClient::Pump hands over what has arrived. A gate holds back
 * the body of one route, so a test decides how many bytes are in at a given simulated time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/http/HttpClient.h"
#include "platform/http/LoopbackServer.h"
#include "shell/Common.h"
#include "shell/RequestLib.h"

using namespace lv;
using lv::test::Gate;
using lv::test::LoopbackServer;
using lv::test::WaitFor;

namespace {
class Host : public Component {};

// Appends each chunk to a file, as the store's file handler does.
class FileHandler : public DownloadHandler {
public:
    // ReceiveData appends, so an older file at this path has to go first or its content would
    // stand before the new.
    explicit FileHandler(std::string path) : _path(std::move(path)) { std::filesystem::remove(_path); }
    bool ReceiveData(const uint8_t* data, size_t size) override {
        // The file is opened and closed for each chunk, so a chunk is in the file once the call
        // returns.
        std::ofstream(_path, std::ios::binary | std::ios::app).write(reinterpret_cast<const char*>(data),
                                                                       static_cast<std::streamsize>(size));
        return true;
    }

private:
    std::string _path;
};

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The full length announced for "/gated", and so the divisor of its percentage.
constexpr size_t kGatedSize = 8192;

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // Half a second a frame: two frames fill the one-second window between progress reports.
        Time::UseSimulated(0.5f);
        dir = std::filesystem::temp_directory_path() / ("lv_shell_transfer_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // Unequal sides reveal a swap of width and height after decoding.
        ASSERT_TRUE(Texture::Solid(2, 3, 0xff0000ffu)->SavePng((dir / "img.png").string()));
        png = ReadFile(dir / "img.png");

        server.server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello there", "text/plain");
        });
        server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such thing", "text/plain");
        });
        server.server.Get("/img.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
        // The digits in the path set the body size: "/bytes/1001" answers with 1001 times "x".
        server.server.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
        });
        server.server.Get("/gated", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kGatedSize, "application/octet-stream", gate.Provider('g'));
        });
        // Handlers run on the server's threads, so the routes and `png` must be complete before it
        // starts.
        ASSERT_TRUE(server.Start());
        Engine::Frame();  // a running clock, as in the app
        host = Object::Create("Host")->AddComponent<Host>();
    }
    void TearDown() override {
        // Lets a handler that still waits at the gate send the rest and finish, so that stopping
        // the server does not wait on it.
        gate.Release(kGatedSize);
        Engine::Reset();
        server.Stop();
        std::filesystem::remove_all(dir);
    }
    // Hands over what has arrived without running a frame.
    bool DeliverUntil(const HttpRequest::Ptr& req, uint64_t bytes) {
        // Pumps without running a frame, so real time passes but the simulated clock stands still.
        // Bytes can be placed exactly before the frame that should report them.
        return WaitFor([&] {
            HttpClient::Pump();
            return req->DownloadedBytes() >= bytes;
        });
    }

    LoopbackServer server;
    Gate gate;
    std::filesystem::path dir;
    std::string png;
    Host* host = nullptr;
};
}  // namespace

TEST_F(TransferTest, ProgressMeasuresTheRateOverTheGivenTimeRoundingHalfToEven) {
    // Over 2 s, 1001 bytes give 500.5, which goes down to the even 500, and 1003 give 501.5, which
    // goes up to 502. Rounding halves up would give 501 for the first, cutting them off 501 for
    // the second.
    const std::pair<int, int64_t> cases[] = {{1001, 500}, {1003, 502}};  // 500.5 and 501.5 bytes/s
    for (auto [size, rate] : cases) {
        auto req = HttpRequest::Get(server.Url("/bytes/" + std::to_string(size)));
        req->Send();
        ASSERT_TRUE(Engine::RunUntil([&] { return req->IsDone(); }));
        Common::Progress p(req);
        // The object is created after the download has finished, yet its first update counts the
        // whole body as new.
        p.Update(2.f);
        EXPECT_EQ(p.Percent, 1.f);
        EXPECT_EQ(p.DownloadedBytes, static_cast<uint64_t>(size));
        EXPECT_EQ(p.BytesPerSecond(), rate) << size;
        p.Update(0.f);  // no time: the rate stays
        EXPECT_EQ(p.BytesPerSecond(), rate);
        p.Update(0.5f);  // nothing new arrived
        EXPECT_EQ(p.BytesPerSecond(), 0);
        EXPECT_EQ(p.Speed(), "0 B/s");
    }
}

TEST_F(TransferTest, DownloadingReportsProgressOncePerSecondWindow) {
    auto req = HttpRequest::Get(server.Url("/gated"));
    struct Report { double at; uint64_t bytes; int64_t rate; float percent; std::string speed; };
    std::vector<Report> reports;
    std::string body;
    int done = 0;
    host->StartRoutine(Common::Downloading(
        std::make_shared<DownloadHandlerBuffer>(), req,
        [&](Common::Progress& p) { reports.push_back({Time::Now(), p.DownloadedBytes, p.BytesPerSecond(), p.Percent, p.Speed()}); },
        [&](DownloadHandlerBuffer& b) { ++done; body = b.Text(); }));
    // The starting frame counted 0.5 s.
    gate.Release(1000);
    // The bytes must be in before the frame that closes the window, or the first report would show
    // fewer than 1000.
    ASSERT_TRUE(DeliverUntil(req, 1000));
    Engine::Frame();  // 1 s: first report
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].bytes, 1000u);
    EXPECT_EQ(reports[0].rate, 1000);
    EXPECT_FLOAT_EQ(reports[0].percent, 1000.f / kGatedSize);
    EXPECT_EQ(reports[0].speed, "1000 B/s");

    // The gate takes a running total, not an addition. From 1000 to 4072 is 3072 new bytes in one
    // second, shown as 3 KB/s at 1024 to the KB; the 1000 above stayed below that and was shown in
    // B/s.
    gate.Release(4072);
    ASSERT_TRUE(DeliverUntil(req, 4072));
    Engine::Frame();
    EXPECT_EQ(reports.size(), 1u);  // half a second is not a window
    Engine::Frame();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].bytes, 4072u);
    EXPECT_EQ(reports[1].rate, 3072);
    EXPECT_EQ(reports[1].speed, "3 KB/s");

    gate.Release(kGatedSize);
    ASSERT_TRUE(Engine::RunUntil([&] { return done > 0; }));
    // Further frames give a repeated completion callback the chance to show up; `done` must stay
    // at 1.
    Engine::RunFrames(4);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(body, std::string(kGatedSize, 'g'));
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].at - reports[i - 1].at, 1.0 - 1e-6);
}

TEST_F(TransferTest, DownloadingWithinASecondReportsNoProgress) {
    // At 1 ms a frame, about 1000 frames would have to pass before a progress window is full.
    Time::UseSimulated(0.001f);
    Engine::Frame();
    int progressCalls = 0, done = 0;
    host->StartRoutine(Common::Downloading(std::make_shared<DownloadHandlerBuffer>(),
                                           HttpRequest::Get(server.Url("/hello")),
                                           [&](Common::Progress&) { ++progressCalls; },
                                           [&](DownloadHandlerBuffer& b) { done += b.Text() == "hello there"; }));
    ASSERT_TRUE(Engine::RunUntil([&] { return done > 0; }));
    EXPECT_EQ(progressCalls, 0);
}

TEST_F(TransferTest, RequestLibCallsBackWhateverTheOutcome) {
    std::vector<std::string> bodies;
    auto keep = [&](DownloadHandlerBuffer& b) { bodies.push_back(b.Text()); };
    host->StartRoutine(RequestLib::Downloading(std::make_shared<DownloadHandlerBuffer>(), server.Url("/hello"), keep));
    host->StartRoutine(RequestLib::Downloading(std::make_shared<DownloadHandlerBuffer>(), server.Url("/missing"), keep));
    // This address is meant to refuse the connection, so no response arrives and the handler's
    // text stays empty. The callback runs even so.
    host->StartRoutine(RequestLib::Downloading(std::make_shared<DownloadHandlerBuffer>(), "http://127.0.0.1:1/none", keep));
    ASSERT_TRUE(Engine::RunUntil([&] { return bodies.size() == 3; }));
    // The three transfers may finish in any order, so the bodies are sorted; the empty one comes
    // first.
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"", "hello there", "no such thing"}));

    // This form takes a ready request. The caller keeps it and can read the result inside the
    // callback, which the handler alone does not give.
    auto req = HttpRequest::Get(server.Url("/hello"));
    HttpResult seen = HttpResult::InProgress;
    host->StartRoutine(RequestLib::Downloading(std::make_shared<DownloadHandlerBuffer>(), req,
                                               [&](DownloadHandlerBuffer&) { seen = req->Result(); }));
    ASSERT_TRUE(Engine::RunUntil([&] { return seen != HttpResult::InProgress; }));
    EXPECT_EQ(seen, HttpResult::Success);
}

TEST_F(TransferTest, AbandonedTransferIsReleasedAndAborted) {
    bool called = false;
    host->StartRoutine(RequestLib::Downloading(std::make_shared<DownloadHandlerBuffer>(), server.Url("/gated"),
                                               [&](DownloadHandler&) { called = true; }));
    // A few bytes get the transfer under way while the gate holds the rest, so it is still active
    // when its host is destroyed.
    gate.Release(10);
    Engine::RunFrames(3);
    EXPECT_EQ(HttpClient::ActiveCount(), 1u);
    // The host's routine ends with it and lets go of the request, which takes the transfer off the
    // active list by the end of the frame.
    Object::Destroy(host->GetObject());
    Engine::Frame();
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
    // Even with the whole body let through, the callback must stay silent, since what it would act
    // on may have gone with the host.
    gate.Release(kGatedSize);
    Engine::RunFrames(5);
    EXPECT_FALSE(called);
}

TEST_F(TransferTest, DownloadingToTextureDecodesOrGivesNone) {
    std::vector<TexturePtr> images;
    host->StartRoutine(RequestLib::DownloadingToTexture(server.Url("/img.png"), [&](TexturePtr t) { images.push_back(t); }));
    ASSERT_TRUE(Engine::RunUntil([&] { return images.size() == 1; }));
    ASSERT_NE(images[0], nullptr);
    EXPECT_EQ(images[0]->width, 2);
    EXPECT_EQ(images[0]->height, 3);
    // A text body cannot be decoded as an image. The callback still runs, with a null texture, so
    // callers have to check for it.
    host->StartRoutine(RequestLib::DownloadingToTexture(server.Url("/hello"), [&](TexturePtr t) { images.push_back(t); }));
    ASSERT_TRUE(Engine::RunUntil([&] { return images.size() == 2; }));
    EXPECT_EQ(images[1], nullptr);
}

TEST_F(TransferTest, DownloadingToFileWritesThroughTheFileHandler) {
    const auto target = dir / "out.bin";
    // Leftover content shows that the download replaces the file: appending would give "stale"
    // followed by the 5000 bytes.
    std::ofstream(target) << "stale";
    bool done = false;
    host->StartRoutine(RequestLib::DownloadingToFile<FileHandler>(server.Url("/bytes/5000"), target.string(), [&] { done = true; }));
    ASSERT_TRUE(Engine::RunUntil([&] { return done; }));
    EXPECT_EQ(ReadFile(target), std::string(5000, 'x'));
}

TEST_F(TransferTest, LocalUriReachesFilesWithAwkwardNames) {
    // In a URI "#" starts a fragment and "?" a query, so an unescaped path would be cut short at
    // either of them. The space needs escaping too.
    const auto folder = dir / "my stuff #2";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "a?b.txt") << "local body";
    std::string body;
    // The "|" makes `body` non-empty even if no text arrives, so the wait ends with the callback
    // and the comparison shows what was read.
    host->StartRoutine(RequestLib::Downloading(std::make_shared<DownloadHandlerBuffer>(),
                                               Common::MakeLocalUri((folder / "a?b.txt").string()),
                                               [&](DownloadHandlerBuffer& b) { body = b.Text() + "|"; }));
    ASSERT_TRUE(Engine::RunUntil([&] { return !body.empty(); }));
    EXPECT_EQ(body, "local body|");
}
