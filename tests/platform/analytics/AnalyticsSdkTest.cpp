// The analytics SDK: events queued as JSON lines that survive a restart and a torn line,
// uploads in batches that remove only what the endpoint accepted, and endpoint rules.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/analytics/AnalyticsSdk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/fs/TempDir.h"
#include "platform/http/HttpClient.h"

using namespace lv;
using nlohmann::json;

namespace {

// An analytics endpoint on loopback that answers with a status the test chooses.
class Collector {
public:
    // The socket is bound here and not on the server thread, so _port is known before any test
    // calls Url(). Only the blocking accept loop moves to the thread.
    Collector() {
        _server.set_keep_alive_max_count(1);  // no idle connection holds up stop()
        _server.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on a server thread while a test may be in Bodies(), so both hold
            // the lock.
            std::lock_guard lock(_mutex);
            _bodies.push_back(req.body);
            // The body is stored whatever the status is, so Bodies() counts attempts and not
            // acceptances. The status is read anew for each request, so Answer() also affects a
            // collector that is already serving.
            res.status = _status.load();
            res.set_content("{}", "application/json");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // Bound and listening already: connections wait in the backlog until it serves.
    }
    // stop() ends the accept loop and the join waits for it. Destroying a std::thread that is
    // still joinable would terminate the process.
    ~Collector() {
        _server.stop();
        _thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/collect"; }
    void Answer(int status) { _status = status; }
    std::vector<std::string> Bodies() {
        std::lock_guard lock(_mutex);
        return _bodies;
    }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<int> _status{200};
    std::mutex _mutex;
    std::vector<std::string> _bodies;
};

class AnalyticsSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        AnalyticsSdk::ResetForTests();
        options.queueFile = dir / "analytics" / "events.jsonl";
        ASSERT_TRUE(AnalyticsSdk::Configure(options));
    }
    void TearDown() override {
        // Requests go first, so none is still running while the SDK and the engine are put back.
        HttpClient::AbortAll();
        AnalyticsSdk::ResetForTests();
        Engine::Reset();
    }
    // Without an email the parameter is still queued, with a null text. The order is fixed, email
    // first and then editor, and tests read the parameters by index.
    static void Event(const std::string& name, std::optional<std::string> email = std::nullopt) {
        AnalyticsSdk::OpenEvent(name).AddText("email", std::move(email)).AddBool("editor", false).End();
    }
    // At least one frame, then frames until no upload runs.
    static bool Settle(double seconds = 10) {
        // RunUntil checks its condition before running a frame. Without this frame it could return
        // at once, before an upload had begun.
        Engine::Frame();
        return Engine::RunUntil([] { return !AnalyticsSdk::Uploading(); }, seconds);
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> out;
        // json::parse throws on malformed text, so a torn line returned by QueuedLines() would
        // fail the test here.
        for (const auto& line : AnalyticsSdk::QueuedLines()) out.push_back(json::parse(line)["name"]);
        return out;
    }

    lv::test::TempDir dir;
    AnalyticsSdk::Options options;
};

TEST_F(AnalyticsSdkTest, EventsAreQueuedInOrderWithTheirParametersAndSurviveARestart) {
    Event("AUTH", "a@example.com");
    Event("GUEST_LOG_IN");
    AnalyticsSdk::ResetForTests();  // a new run on the same folder
    AnalyticsSdk::Configure(options);
    AnalyticsSdk::Send(AnalyticsEvent{"LOG_IN", {{"email", "a@example.com", std::nullopt}, {"editor", std::nullopt, false}}});

    const auto lines = AnalyticsSdk::QueuedLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"AUTH", "GUEST_LOG_IN", "LOG_IN"}));
    const json first = json::parse(lines[0]);
    EXPECT_EQ(first["parameters"], json::parse(R"([{"key":"email","text":"a@example.com"},{"key":"editor","bool":false}])"));
    EXPECT_TRUE(json::parse(lines[1])["parameters"][0]["text"].is_null());  // an absent value
    // Only the owner may read or write the queue, which holds email addresses.
    EXPECT_EQ(lv::test::FileMode(AnalyticsSdk::QueueFile()), 0600u);
}

TEST_F(AnalyticsSdkTest, ALineCutShortByACrashCostsOnlyItself) {
    Event("AUTH");
    {
        std::ofstream torn(AnalyticsSdk::QueueFile(), std::ios::app | std::ios::binary);
        // The fragment has no line end. The next event must still land on a line of its own, or it
        // would be lost together with the fragment.
        torn << R"({"name":"LOST","par)";
    }
    Event("LOG_IN");
    EXPECT_EQ(Names(), (std::vector<std::string>{"AUTH", "LOG_IN"}));
}

TEST_F(AnalyticsSdkTest, UploadsInBatchesAndRemovesOnlyWhatWasAccepted) {
    Collector collector;
    for (const char* name : {"A", "B", "C"}) Event(name);
    options.endpoint = collector.Url();
    options.applicationId = "lumivale-demo";
    // Three events in batches of two make two posts: A and B, then C.
    options.batchSize = 2;
    ASSERT_TRUE(AnalyticsSdk::Configure(options));
    // One Settle() covers both posts, so Uploading() must not read false between the batches when
    // it is checked.
    ASSERT_TRUE(Settle());

    const auto bodies = collector.Bodies();
    ASSERT_EQ(bodies.size(), 2u);
    const json firstBatch = json::parse(bodies[0]);
    EXPECT_EQ(firstBatch["applicationId"], "lumivale-demo");
    ASSERT_EQ(firstBatch["events"].size(), 2u);
    EXPECT_EQ(firstBatch["events"][0]["name"], "A");
    EXPECT_EQ(firstBatch["events"][1]["name"], "B");
    EXPECT_EQ(json::parse(bodies[1])["events"][0]["name"], "C");
    EXPECT_TRUE(AnalyticsSdk::QueuedLines().empty());
}

TEST_F(AnalyticsSdkTest, AFailedUploadDropsNothingAndIsTriedAgainLater) {
    Collector collector;
    collector.Answer(503);
    options.endpoint = collector.Url();
    // Long enough that the second event surely falls within the pause on a loaded machine.
    options.retrySeconds = 3;
    ASSERT_TRUE(AnalyticsSdk::Configure(options));
    Event("A");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(collector.Bodies().size(), 1u);
    EXPECT_EQ(Names(), std::vector<std::string>{"A"});

    Event("B");  // within the pause: queued, not sent
    ASSERT_TRUE(Settle());
    EXPECT_EQ(collector.Bodies().size(), 1u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));

    collector.Answer(200);
    // The retry pause runs on the wall clock.
    EXPECT_TRUE(Engine::RunUntil([] { return AnalyticsSdk::QueuedLines().empty() && !AnalyticsSdk::Uploading(); }, 15));
    const auto bodies = collector.Bodies();
    // The first body is the attempt answered with 503. There may be more than two, because a pause
    // that runs out before Answer(200) adds another refused attempt.
    ASSERT_GE(bodies.size(), 2u);
    EXPECT_EQ(json::parse(bodies.back())["events"].size(), 2u);
}

TEST_F(AnalyticsSdkTest, EndpointsThatWouldSendAddressesInClearAreRefused) {
    // Plain http is accepted for loopback hosts only. The host must match as a whole:
    // 127.0.0.1.example.com merely begins like loopback, and a user part before the host is
    // refused too.
    const std::pair<const char*, bool> cases[] = {
        {"https://collect.example.com/events", true},
        {"http://127.0.0.1:9/collect", true},
        {"http://localhost/collect", true},
        {"http://collect.example.com/events", false},
        {"http://127.0.0.1.example.com/x", false},
        {"http://user@127.0.0.1/x", false},
        {"ftp://127.0.0.1/x", false},
        {"collect.example.com", false},
    };
    for (const auto& [url, ok] : cases) {
        AnalyticsSdk::Options o = options;
        o.endpoint = url;
        EXPECT_EQ(AnalyticsSdk::Configure(o), ok) << url;
        // A refused endpoint leaves none set, not the previous one: the fourth case follows three
        // accepted ones and must still end up empty.
        EXPECT_EQ(AnalyticsSdk::Current().endpoint.empty(), !ok) << url;
    }
}

}  // namespace
