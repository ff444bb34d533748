/*
 * Runs DatabaseReference against an HTTP server inside the test process and checks both sides of
 * the exchange: what went over the wire and which callback ran. Requests reach the server's
 * threads, which record them and answer through a replaceable function, while the test thread runs
 * engine frames until a callback has set a local variable. The recorded list and the answer
 * function are shared between these threads and guarded by one mutex. The tests cover URL
 * building, reads, writes, refused keys, failures, token renewal and write order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <cmath>
#include <mutex>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/http/HttpClient.h"
#include "platform/http/LoopbackServer.h"
#include "platform/rtdb/DatabaseReference.h"

using namespace lv;
using lv::test::LoopbackServer;

namespace {

// One request as the server saw it. `target` is the raw request line with its escapes and query,
// while `auth` is the query parameter after decoding and is empty when absent. The handler fills
// this by position, so the field order matters.
struct Received {
    std::string method, target, override_, contentType, body, auth;
};

// A stand-in database that records every request and answers with `answer`.
class RtdbTest : public ::testing::Test {
protected:
    LoopbackServer srv;
    std::mutex m;
    std::vector<Received> received;
    // Applies until a test calls Answer(), so tests that look only at the request need no setup.
    std::function<void(const Received&, httplib::Response&)> answer = [](const Received&, httplib::Response& res) {
        res.set_content("{\"a\":1}", "application/json");
    };

    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            Received r{req.method, req.target, req.get_header_value("X-HTTP-Method-Override"),
                       req.get_header_value("Content-Type"), req.body, req.get_param_value("auth")};
            // The function is copied under the lock but called outside it. Some answers sleep or
            // block on purpose, and holding the mutex meanwhile would stall Seen() and the other
            // requests.
            std::function<void(const Received&, httplib::Response&)> fn;
            {
                std::lock_guard lock(m);
                received.push_back(r);
                fn = answer;
            }
            fn(r, res);
        };
        // GET and POST are enough, because writes arrive as POST with the real method in the
        // override header.
        srv.server.Get(".*", handle);
        srv.server.Post(".*", handle);
        ASSERT_TRUE(srv.Start());
    }
    void TearDown() override {
        // Requests are aborted and the engine reset before the server stops. The server's handler
        // captures `this`, so the server has to stop while the fixture still exists.
        HttpClient::AbortAll();
        Engine::Reset();
        srv.Stop();
    }
    // Takes effect for requests recorded from now on; one that already copied the previous
    // function finishes with that.
    void Answer(std::function<void(const Received&, httplib::Response&)> fn) {
        std::lock_guard lock(m);
        answer = std::move(fn);
    }
    // Returns a copy, so a test can inspect the list without holding the lock while server threads
    // append to it.
    std::vector<Received> Seen() {
        std::lock_guard lock(m);
        return received;
    }
    DatabaseReference Root() { return DatabaseReference::Root(srv.Url("/proj")); }
};

TEST(DatabaseReferenceUrl, JoinsEscapedKeysUnderTheRoot) {
    // A bare host gets https, a trailing slash on the root is not doubled, and an explicit http
    // scheme and base path are kept. Keys are escaped byte by byte: a space becomes %20, and "ü",
    // two bytes in UTF-8, becomes %C3%BC.
    const std::pair<DatabaseReference, std::string> cases[] = {
        {DatabaseReference::Root("x.example.io"), "https://x.example.io/.json"},
        {DatabaseReference::Root("https://x.example.io/").Child("user_database").Child("u1"),
         "https://x.example.io/user_database/u1/.json"},
        {DatabaseReference::Root("http://127.0.0.1:9/p").Child("a b?c&d=e%f").Child("ü"),
         "http://127.0.0.1:9/p/a%20b%3Fc%26d%3De%25f/%C3%BC/.json"},
    };
    for (const auto& [ref, url] : cases) {
        EXPECT_TRUE(ref.IsValid()) << url;
        EXPECT_EQ(ref.Url(), url);
    }
    // Path() gives the unescaped keys without the host or the .json suffix.
    EXPECT_EQ(DatabaseReference::Root("h").Child("a").Child("b").Path(), "/a/b");
}

TEST_F(RtdbTest, GetSendsTheNodeAddressAndHandsBackTheRawJson) {
    std::string value;
    // An empty `value` means "not answered yet", which works because the default answer is not
    // empty.
    Root().Child("user_database").Child("u 1").Get([&](const std::string& json) { value = json; },
                                                   [](const DatabaseError& e) { ADD_FAILURE() << e.message; });
    ASSERT_TRUE(Engine::RunUntil([&] { return !value.empty(); }));
    EXPECT_EQ(value, "{\"a\":1}");
    const auto seen = Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    // Comparing the whole target also shows that no query is appended when the reference has no
    // auth.
    EXPECT_EQ(seen[0].target, "/proj/user_database/u%201/.json");
    EXPECT_EQ(seen[0].auth, "");
}

TEST_F(RtdbTest, SetPostsJsonWithTheMethodOverride) {
    const auto node = Root().Child("user_database").Child("u1").Child("activeDevices").Child("d1");
    struct Case {
        std::function<void(const DatabaseReference&, DatabaseReference::OnDone)> set;
        std::string body;
    };
    // Each row pairs a setter with the exact body expected on the wire. Raw JSON passes through
    // unchanged, 30.0 is written as 30 without a fraction, and a string gains quotes and escapes.
    const Case cases[] = {
        {[](auto& r, auto done) { r.SetRawJsonValue(R"(["x","y"])", done); }, R"(["x","y"])"},
        {[](auto& r, auto done) { r.SetValue(45296.5, done); }, "45296.5"},
        {[](auto& r, auto done) { r.SetValue(30.0, done); }, "30"},
        {[](auto& r, auto done) { r.SetValue(3, done); }, "3"},
        {[](auto& r, auto done) { r.SetValue(false, done); }, "false"},
        {[](auto& r, auto done) { r.SetValue("say \"hi\"", done); }, R"("say \"hi\"")"},
    };
    for (const auto& c : cases) {
        // Emptied for each case so that the size check below counts this write alone.
        received.clear();
        bool done = false;
        c.set(node, [&] { done = true; });
        ASSERT_TRUE(Engine::RunUntil([&] { return done; })) << c.body;
        const auto seen = Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "POST");
        EXPECT_EQ(seen[0].target, "/proj/user_database/u1/activeDevices/d1/.json");
        EXPECT_EQ(seen[0].contentType, "application/json");
        EXPECT_EQ(seen[0].override_, "PUT");
        EXPECT_EQ(seen[0].body, c.body);
    }
}

TEST_F(RtdbTest, RefusedKeysAndValuesFailWithoutARequest) {
    // The last key is built with a count because a literal holding just a NUL would turn into an
    // empty string, which the list already has.
    const std::string hostile[] = {"", "a/b", "..", ".", "a.b", "$x", "a#b", "[0]", "x]", std::string("a\nb"), std::string(1, '\0')};
    int failures = 0;
    for (const auto& key : hostile) {
        // The valid key after the refused one checks that a reference stays invalid for its
        // descendants, so a bad key in the middle cannot be lost.
        const auto ref = Root().Child("user_database").Child(key).Child("AudioPlaylist");
        EXPECT_FALSE(ref.IsValid()) << key;
        ref.Get([](const std::string&) { ADD_FAILURE() << "no value expected"; }, [&](const DatabaseError&) { ++failures; });
        ref.SetRawJsonValue("1", [] { ADD_FAILURE() << "no success expected"; }, [&](const DatabaseError&) { ++failures; });
    }
    // NaN has no JSON form, so the value is refused even though the node itself is valid.
    Root().Child("n").SetValue(std::nan(""), [] { ADD_FAILURE(); }, [&](const DatabaseError&) { ++failures; });
    EXPECT_EQ(failures, 0) << "failures come in the next frame, not from inside the call";
    Engine::RunFrames(3);
    // Each of the 11 keys fails once for Get and once for SetRawJsonValue, and NaN adds one: 2 *
    // 11 + 1 = 23.
    EXPECT_EQ(failures, static_cast<int>(2 * std::size(hostile) + 1));
    EXPECT_TRUE(Seen().empty());
}

TEST_F(RtdbTest, FailuresReachTheFailureHandler) {
    // Started only to obtain a port and then stopped, so that connecting to its address later
    // fails.
    LoopbackServer closed;
    ASSERT_TRUE(closed.Start());
    const auto gone = DatabaseReference::Root(closed.Url("/p")).Child("Experiences");
    closed.Stop();

    struct Case {
        int status;
        std::string body;
        long expectStatus;
        std::string expectMessage;
    };
    // The message comes from the JSON "error" field if there is one, otherwise from the status. A
    // 200 whose body is not JSON is a failure too, and it keeps its status of 200.
    const Case cases[] = {
        {500, R"({"error":"boom"})", 500, "boom"},
        {404, "nothing", 404, "HTTP 404"},
        {200, "<html>portal</html>", 200, "the answer is not JSON"},
    };
    for (const auto& c : cases) {
        // `c` is captured by copy because the function is stored in the fixture and outlives this
        // loop.
        Answer([c](const Received&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(c.body, "text/plain");
        });
        std::optional<DatabaseError> error;
        Root().Child("Experiences").Get([](const std::string&) { ADD_FAILURE(); }, [&](const DatabaseError& e) { error = e; });
        ASSERT_TRUE(Engine::RunUntil([&] { return error.has_value(); })) << c.status;
        EXPECT_EQ(error->status, c.expectStatus);
        EXPECT_EQ(error->message, c.expectMessage);
    }
    std::optional<DatabaseError> error;
    gone.Get([](const std::string&) { ADD_FAILURE(); }, [&](const DatabaseError& e) { error = e; });
    ASSERT_TRUE(Engine::RunUntil([&] { return error.has_value(); }));
    EXPECT_EQ(error->result, HttpResult::ConnectionError);
    // Status 0 means that no HTTP answer arrived at all.
    EXPECT_EQ(error->status, 0);

    // A server that never answers still ends in the failure handler.
    // Shared: the server thread may still look at it after this test has returned.
    auto release = std::make_shared<std::atomic<bool>>(false);
    Answer([release](const Received&, httplib::Response& res) {
        lv::test::WaitFor([release] { return release->load(); });
        res.set_content("1", "application/json");
    });
    // The timeout is static and shared by all references, so it is saved here and put back below.
    const double before = DatabaseReference::RequestTimeout();
    DatabaseReference::SetRequestTimeout(0.2);
    error.reset();
    Root().Child("Experiences").Get([](const std::string&) { ADD_FAILURE(); }, [&](const DatabaseError& e) { error = e; });
    // The outcome is kept instead of asserted at once: a failing ASSERT returns from the test,
    // which would skip restoring the timeout and releasing the blocked server thread.
    const bool failed = Engine::RunUntil([&] { return error.has_value(); });
    DatabaseReference::SetRequestTimeout(before);
    *release = true;
    ASSERT_TRUE(failed);
    EXPECT_EQ(error->result, HttpResult::ConnectionError);
}

TEST_F(RtdbTest, TokenRidesAlongAndIsRenewedOnceOn401) {
    // Accepts only the token "fresh+/=" and refuses everything else.
    Answer([](const Received& r, httplib::Response& res) {
        if (r.auth == "fresh+/=") res.set_content("\"ok\"", "application/json");
        else {
            res.status = 401;
            res.set_content(R"({"error":"Auth token is expired"})", "application/json");
        }
    });
    int renewals = 0;
    // The renewer captures this by reference, so each later phase chooses the next renewal's
    // result by assigning it; nullopt stands for a failed renewal.
    std::optional<std::string> nextToken = "fresh+/=";
    auto auth = DatabaseAuth::Make("stale", [&](DatabaseAuth::Renewed done) {
        ++renewals;
        done(nextToken);
    });
    const auto user = Root().Child("user_database").Child("u1").WithAuth(auth);

    // Two requests refused at the same time share one renewal.
    int values = 0, writes = 0;
    user.Get([&](const std::string& v) { values += v == "\"ok\""; }, [](const DatabaseError& e) { ADD_FAILURE() << e.message; });
    user.Child("AudioPlaylist").SetRawJsonValue("[]", [&] { ++writes; }, [](const DatabaseError& e) { ADD_FAILURE() << e.message; });
    ASSERT_TRUE(Engine::RunUntil([&] { return values == 1 && writes == 1; }));
    EXPECT_EQ(renewals, 1);
    EXPECT_EQ(auth->IdToken(), "fresh+/=");
    auto seen = Seen();
    // Two requests refused with the stale token plus two repeats make four. Only the first and
    // last are checked for their token.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].auth, "stale");
    EXPECT_EQ(seen[3].auth, "fresh+/=");
    // The token has to be escaped in the query; a plain "+" would be decoded as a space and no
    // longer match.
    EXPECT_NE(seen[3].target.find("auth=fresh%2B%2F%3D"), std::string::npos) << seen[3].target;

    // Refused again after the renewal: one retry only, then the failure handler.
    received.clear();
    // The server refuses both this token and the next one. That gives the original request, one
    // renewal and one repeat: two requests, with `renewals` going from 1 to 2.
    auth->SetIdToken("revoked");
    nextToken = "still-bad";
    std::optional<DatabaseError> error;
    user.Get([](const std::string&) { ADD_FAILURE(); }, [&](const DatabaseError& e) { error = e; });
    ASSERT_TRUE(Engine::RunUntil([&] { return error.has_value(); }));
    EXPECT_EQ(error->status, 401);
    EXPECT_EQ(error->message, "Auth token is expired");
    EXPECT_EQ(renewals, 2);
    EXPECT_EQ(Seen().size(), 2u);

    // A renewer that cannot renew: failure without a second request.
    received.clear();
    // The token is now "still-bad", so the request is refused once. The renewer then returns
    // nullopt and nothing is left to retry with.
    nextToken.reset();
    error.reset();
    user.Get([](const std::string&) { ADD_FAILURE(); }, [&](const DatabaseError& e) { error = e; });
    ASSERT_TRUE(Engine::RunUntil([&] { return error.has_value(); }));
    EXPECT_EQ(renewals, 3);
    EXPECT_EQ(Seen().size(), 1u);
}

TEST_F(RtdbTest, ATokenAboutToExpireIsRenewedBeforeSending) {
    // The conditional applies to the whole "or", so either token gives 200 and any other gives
    // 401.
    Answer([](const Received& r, httplib::Response& res) {
        res.status = r.auth == "fresh" || r.auth == "long" ? 200 : 401;
        res.set_content("1", "application/json");
    });
    int renewals = 0;
    auto auth = DatabaseAuth::Make("old", [&](DatabaseAuth::Renewed done) {
        ++renewals;
        done("fresh");
    });
    const auto node = Root().Child("user_database").Child("u1").WithAuth(auth);
    struct Case {
        std::string token;
        double expiresIn;
        int renewals;
        std::string sent;
    };
    // With 10 left, "old" is replaced before it is sent; with 3600 left, "long" goes out as it is
    // and the renewer is not called.
    const Case cases[] = {{"old", 10, 1, "fresh"}, {"long", 3600, 0, "long"}};
    for (const auto& c : cases) {
        renewals = 0;
        received.clear();
        auth->SetIdToken(c.token, c.expiresIn);
        bool done = false;
        node.Get([&](const std::string&) { done = true; }, [](const DatabaseError& e) { ADD_FAILURE() << e.message; });
        ASSERT_TRUE(Engine::RunUntil([&] { return done; })) << c.token;
        EXPECT_EQ(renewals, c.renewals) << c.token;
        const auto seen = Seen();
        // A single request shows that the renewal came first. Sending "old" and reacting to the
        // 401 would have taken two.
        ASSERT_EQ(seen.size(), 1u) << c.token;
        EXPECT_EQ(seen[0].auth, c.sent);
        // A renewed token has no known expiry until the renewer sets one.
        EXPECT_FALSE(auth->Expired()) << c.token;
    }
}

TEST_F(RtdbTest, ARenewerThatNeverAnswersFailsTheRequestAndDoesNotBlockTheNext) {
    Answer([](const Received& r, httplib::Response& res) {
        res.status = r.auth == "good" ? 200 : 401;
        res.set_content(r.auth == "good" ? "1" : "{}", "application/json");
    });
    int renewals = 0;
    // The first call returns without using `done`, so the callback is destroyed uncalled. The
    // waiting request must then fail with its original 401 instead of hanging.
    auto auth = DatabaseAuth::Make("bad", [&](DatabaseAuth::Renewed done) {
        if (++renewals == 2) done("good");  // the first renewal is dropped uncalled
    });
    const auto node = Root().Child("user_database").Child("u1").WithAuth(auth);
    std::optional<DatabaseError> error;
    node.Get([](const std::string&) { ADD_FAILURE(); }, [&](const DatabaseError& e) { error = e; });
    ASSERT_TRUE(Engine::RunUntil([&] { return error.has_value(); }));
    EXPECT_EQ(error->status, 401);

    std::string value;
    // The token is still "bad", so this request is refused as well and has to start a second
    // renewal. It would never finish if it joined the abandoned one.
    node.Get([&](const std::string& v) { value = v; }, [](const DatabaseError& e) { ADD_FAILURE() << e.message; });
    ASSERT_TRUE(Engine::RunUntil([&] { return !value.empty(); }));
    EXPECT_EQ(value, "1");
    EXPECT_EQ(renewals, 2);
}

TEST_F(RtdbTest, WritesToOneNodeArriveInOrder) {
    // The first write is answered slowly; the second may only arrive after that answer,
    // while a write to another node need not wait.
    std::atomic<bool> firstAnswered{false};
    // Both flags start at the opposite of the expected result, so the checks cannot pass unless
    // the server handled those writes. They are atomic because server threads set them.
    std::atomic<bool> secondWaited{false}, otherWaited{true};
    Answer([&](const Received& r, httplib::Response& res) {
        if (r.body == "1") {
            // The delay leaves time for the other writes to arrive early if nothing holds them
            // back.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            firstAnswered = true;
        }
        if (r.body == "2") secondWaited = firstAnswered.load();
        if (r.body == "3") otherWaited = firstAnswered.load();
        res.set_content(r.body, "application/json");
    });
    const auto node = Root().Child("user_database").Child("u1").Child("AudioPlaylist");
    std::vector<int> done;
    node.SetValue(1, [&] { done.push_back(1); });
    node.SetValue(2, [&] { done.push_back(2); });
    Root().Child("other").SetValue(3, [&] { done.push_back(3); });
    ASSERT_TRUE(Engine::RunUntil([&] { return done.size() == 3; }));
    EXPECT_TRUE(secondWaited);
    EXPECT_FALSE(otherWaited);
    // The write to the other node finishes during the delay, so 3 comes first; 1 and 2 keep the
    // order in which they were issued.
    EXPECT_EQ(done, (std::vector<int>{3, 1, 2}));
}

}  // namespace
