/*
 * Checks how the client finds its content server: a find sends a UDP request, the peer in the
 * fixture answers, and the callbacks run from the dispatch queue while the tests advance simulated
 * time. The client's brand, found host and running find are static state shared by all callers, so
 * a test that loops has to reset them itself. Ports must be set before a find, and the peer must
 * receive a request before it can answer, because that is how it learns the client's address. The
 * last tests use the found host for HTTP documents and check the hook that holds back the offline
 * pop-up.
 */
#include <cstdlib>

#include "contentserver/ClientFixture.h"
#include "platform/engine/Log.h"
#include "platform/http/HttpClient.h"
#include "platform/http/LoopbackServer.h"

using namespace lv;
using namespace lv::test;

namespace {

class DiscoveryTest : public ClientFixture {};

TEST_F(DiscoveryTest, HandshakeTextsCarryTheBrand) {
    EXPECT_EQ(CSClient::RequestData(), "NWECS Client demo 0.2");
    EXPECT_EQ(CSClient::ServerResponse(), "NWECS Server demo 0.2");
    CSClient::SetBrandId("");
    // The brand goes between two fixed spaces, so an empty one leaves both of them standing.
    EXPECT_EQ(CSClient::RequestData(), "NWECS Client  0.2");
}

TEST_F(DiscoveryTest, TheRightAnswerNamesTheServerAndItsAddresses) {
    // Nothing has to listen on this port, as the test only reads the URLs built from it.
    UseServerPorts(peer.port, 14435);
    bool done = false;
    CSClient::FindAsync([&] { done = true; });
    EXPECT_TRUE(CSClient::FindRunning());
    EXPECT_EQ(peer.Request(), "NWECS Client demo 0.2");
    peer.Answer("NWECS Server demo 0.2");
    ASSERT_TRUE(NetRunUntil([&] { return done; }, 1));
    ASSERT_TRUE(CSClient::ServerHost());
    // The address is that of the answer's sender; the text of the answer carries none.
    EXPECT_EQ(CSClient::ServerHost()->Address, "127.0.0.1");
    EXPECT_FALSE(CSClient::FindRunning());
    // The data port is the setting's, never the port the answer came from.
    EXPECT_EQ(CSClient::DataUrl(), "http://127.0.0.1:14435/");
    EXPECT_EQ(CSClient::GetContentUrl("video/abc/data"), "http://127.0.0.1:14435/content/video/abc/data");
}

TEST_F(DiscoveryTest, TwoFindsInARowSendOneDatagramAndRunBothCallbacksOnce) {
    int first = 0, second = 0;
    CSClient::FindAsync([&] { ++first; });
    CSClient::FindAsync([&] { ++second; });
    ASSERT_TRUE(peer.Request());
    peer.Answer(CSClient::ServerResponse());
    // The sum could also reach 2 if one callback ran twice and the other never did, so each count
    // is checked by itself after another second has passed.
    ASSERT_TRUE(NetRunUntil([&] { return first + second == 2; }, 1));
    NetRunFor(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(peer.Request(0.2)) << "a second datagram was sent";
}

TEST_F(DiscoveryTest, CallbacksRunThroughTheDispatchQueueNotInsideTheFind) {
    // A socket that cannot be opened ends the discovery at once, yet not inside FindAsync.
    UseServerPorts(peer.port, 9, "0.0.0.0");
    bool done = false;
    CSClient::FindAsync([&] { done = true; });
    // A caller can rely on FindAsync returning before its callback runs, even when the find has
    // already failed.
    EXPECT_FALSE(done);
    ASSERT_TRUE(NetRunUntil([&] { return done; }, 1));
}

TEST_F(DiscoveryTest, ASocketErrorEndsTheFindWithTheCallbacksAndKeepsTheLastServer) {
    // A server is found first so that there is something to lose: a send error keeps the last
    // host, whereas five seconds of silence forget it.
    ASSERT_TRUE(Discover());
    UseServerPorts(peer.port, 9, "0.0.0.0");  // refused in a loopback-only run: a send error
    LogCapture log;
    bool done = false;
    CSClient::FindAsync([&] { done = true; });
    ASSERT_TRUE(NetRunUntil([&] { return done; }, 1));
    EXPECT_FALSE(CSClient::FindRunning());
    ASSERT_TRUE(CSClient::ServerHost());
    EXPECT_EQ(CSClient::ServerHost()->Address, "127.0.0.1");
    EXPECT_TRUE(log.Contains("cannot send")) << log.All();
    // The lock is free again: the next find sends.
    UseServerPorts(peer.port, 9);
    EXPECT_TRUE(Discover());
}

TEST_F(DiscoveryTest, SilenceForgetsTheServerAfterFiveSeconds) {
    ASSERT_TRUE(Discover());
    bool done = false;
    CSClient::FindAsync([&] { done = true; });
    ASSERT_TRUE(peer.Request());
    NetRunFor(4.9);
    EXPECT_FALSE(done);
    // The run is now at 4.9 seconds, and 0.3 more carries it just past the limit of 5.
    ASSERT_TRUE(NetRunUntil([&] { return done; }, 0.3));
    EXPECT_FALSE(CSClient::ServerHost());
    EXPECT_EQ(CSClient::DataUrl(), "");
}

TEST_F(DiscoveryTest, AForeignAnswerIsLoggedAndRestartsTheWait) {
    bool done = false;
    CSClient::FindAsync([&] { done = true; });
    ASSERT_TRUE(peer.Request());
    NetRunFor(3);
    LogCapture log;
    peer.Answer("NWECS Server serene 0.2");
    NetRunFor(4.5);  // 7.5 s in all: past the first wait, inside the one restarted at 3 s
    EXPECT_FALSE(done);
    EXPECT_TRUE(log.Contains("Received \"NWECS Server serene 0.2\" from 127.0.0.1, ignoring")) << log.All();
    // The wait restarted at 3 seconds ends at 8, and this run goes from 7.5 to 8.3.
    ASSERT_TRUE(NetRunUntil([&] { return done; }, 0.8));
    EXPECT_FALSE(CSClient::ServerHost());
}

TEST_F(DiscoveryTest, ThreeForeignAnswersFourSecondsApartThenTheRightOne) {
    LogCapture log;
    bool done = false;
    CSClient::FindAsync([&] { done = true; });
    ASSERT_TRUE(peer.Request());
    // Each gap of 4 seconds is shorter than the wait of 5, so every foreign answer keeps the find
    // alive. The right answer comes after 16 seconds, which a single wait would not have lasted.
    for (int i = 0; i < 3; ++i) {
        NetRunFor(4);
        ASSERT_FALSE(done) << "after " << i << " foreign answers";
        peer.Answer("garbage " + std::to_string(i));
    }
    NetRunFor(4);
    ASSERT_FALSE(done);
    peer.Answer(CSClient::ServerResponse());
    ASSERT_TRUE(NetRunUntil([&] { return done; }, 1));
    EXPECT_TRUE(CSClient::ServerHost());
    int foreign = 0;
    // A search from position 0 that returns 0 is a test for a prefix, and each match adds one to
    // the count.
    for (const auto& line : log.Lines()) foreign += line.text.rfind("Received \"garbage ", 0) == 0;
    EXPECT_EQ(foreign, 3) << log.All();
}

TEST_F(DiscoveryTest, AnswersThatAreNotExactlyTheServerTextAreIgnored) {
    const std::string right = "NWECS Server demo 0.2";
    // Each pair is the answer sent and the form in which the log must show it. The explicit length
    // of 22 keeps the null byte that follows the 21 characters, and the oversized answer is 21 +
    // 3000 = 3021 bytes.
    const std::pair<std::string, std::string> cases[] = {
        {right + "\n", R"("NWECS Server demo 0.2\n")"},
        {right + "\r\n", R"("NWECS Server demo 0.2\r\n")"},
        {"NWECS Server demo 0.3", R"("NWECS Server demo 0.3")"},
        {"nwecs server demo 0.2", R"("nwecs server demo 0.2")"},
        {"NWECS Client demo 0.2", R"("NWECS Client demo 0.2")"},
        {std::string("NWECS Server demo 0.2\0", 22), R"("NWECS Server demo 0.2\x00")"},
        {"NWECS \xff\xfe Server", R"("NWECS ?? Server")"},  // bytes outside ASCII read as "?"
        {right + std::string(3000, ' '), "(3021 bytes)"},    // oversized: cut and counted
    };
    for (const auto& [answer, logged] : cases) {
        // The reset clears what the previous case left behind, the brand included, so the brand is
        // set again before the request text is built.
        CSClient::ResetForTests();
        CSClient::SetBrandId("demo");
        LogCapture log;
        bool done = false;
        CSClient::FindAsync([&] { done = true; });
        ASSERT_TRUE(peer.Request());
        peer.Answer(answer);
        // A wrong answer only restarts the wait, so the find ends by running out of time about 5
        // seconds later, inside the 6 allowed.
        ASSERT_TRUE(NetRunUntil([&] { return done; }, 6)) << logged;
        EXPECT_FALSE(CSClient::ServerHost()) << logged;
        EXPECT_TRUE(log.Contains(logged)) << logged << "\n" << log.All();
        // Line breaks inside an answer must be logged in escaped form, so that one answer stays
        // one line of the log.
        for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
    }
}

TEST_F(DiscoveryTest, GetPackageWithoutAServerAnswersNoneAtOnceAndSendsNothing) {
    // The outer optional tells whether the callback has run, the inner one whether it was given a
    // text.
    std::optional<std::optional<std::string>> answer;
    client->GetPackage([&](std::optional<std::string> text) { answer = std::move(text); }, false);
    // No frame is run in between, so the callback ran inside GetPackage itself, unlike those of
    // FindAsync.
    ASSERT_TRUE(answer.has_value()) << "not answered at once";
    EXPECT_FALSE(answer->has_value());
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

TEST_F(DiscoveryTest, DocumentsComeFromTheDataPortAndAnEmptyBodyIsNone) {
    LoopbackServer http;
    http.server.Get("/package", [](const httplib::Request&, httplib::Response& res) { res.set_content("{\"Contents\":[]}", "application/json"); });
    http.server.Get("/database", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "application/json"); });
    ASSERT_TRUE(http.Start());
    // The port is known only once the HTTP server has started, so the settings are changed after
    // that and before the find.
    UseServerPorts(peer.port, static_cast<uint16_t>(http.port));

    // Find first: the discovery runs, then the request.
    std::optional<std::optional<std::string>> package;
    client->GetPackage([&](std::optional<std::string> text) { package = std::move(text); }, true);
    ASSERT_TRUE(peer.Request());
    peer.Answer(CSClient::ServerResponse());
    ASSERT_TRUE(Engine::RunUntil([&] { return package.has_value(); }, 10));
    EXPECT_EQ(*package, "{\"Contents\":[]}");

    std::optional<std::optional<std::string>> database;
    // With false no new find is made; the request goes to the host found for the package. The
    // server answers normally but with an empty body, which must arrive as no text and not as an
    // empty string.
    client->GetDatabase([&](std::optional<std::string> text) { database = std::move(text); }, false);
    ASSERT_TRUE(Engine::RunUntil([&] { return database.has_value(); }, 10));
    EXPECT_FALSE(database->has_value());
}

TEST_F(DiscoveryTest, TheClientHoldsBackTheOfflinePopUpWhileASyncPopUpIsOpen) {
    // The hook is a callable that may be unset, so it is checked before it is called.
    ASSERT_TRUE(ConnectionChecker::IsSyncPopupOpen);
    EXPECT_FALSE(ConnectionChecker::IsSyncPopupOpen());
    Object* o = Object::Create("Sync");
    o->AddComponent<CSSyncPopup>();
    EXPECT_TRUE(ConnectionChecker::IsSyncPopupOpen());
    Object::Destroy(o);
    // A frame is run so that the destruction has taken effect before the hook is asked again.
    Engine::Frame();
    EXPECT_FALSE(ConnectionChecker::IsSyncPopupOpen());
}

}  // namespace
