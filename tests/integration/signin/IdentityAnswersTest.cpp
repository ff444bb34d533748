// Sign-in against a scripted identity service and database on loopback: the exact form on
// the wire, every kind of answer, and how often a token is renewed.
#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "data/DatabaseFixture.h"
#include "platform/http/LoopbackServer.h"
#include "platform/settings/ProtectedStorage.h"

using namespace lv;
using Error = lv::Auth::Error;

namespace {

// One request as the server received it. The query and body are kept percent-encoded, so a test
// can compare them byte for byte with what the client sent.
struct Seen {
    std::string method, path, query, contentType, body;
};

// A sign-in fixture whose server answers from the fields below. A test sets the fields, calls
// LogIn, which runs engine frames until the callback comes, and then looks at what the server saw
// and at the state of Auth.
class IdentityAnswers : public lv::test::DatabaseFixture {
protected:
    lv::test::LoopbackServer srv;
    // Guards seen and the scripted answers, which the handler reads on the server's own threads.
    std::mutex m;
    // In order of arrival, so in a test with one sign-in entry 0 is the password request.
    std::vector<Seen> seen;
    int loginStatus = 200;
    std::string loginBody;
    // Gives back the same refresh token r1 that the sign-in answers hand out, so by default a
    // renewal changes only the id token.
    std::string tokenBody = R"({"id_token":"t2","refresh_token":"r1","expires_in":"3600"})";
    std::string acceptedToken = "t1";  // the database refuses every other
    std::string record = R"({"localId":"u1","email":"u@example.com"})";

    void SetUp() override {
        DatabaseFixture::SetUp();
        auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m);
            // Cut from the raw target because httplib's parsed parameters are already decoded. A
            // target without a question mark gives an empty query.
            const std::string query = req.target.find('?') == std::string::npos ? "" : req.target.substr(req.target.find('?') + 1);
            seen.push_back({req.method, req.path, query, req.get_header_value("Content-Type"), req.body});
            if (req.path == "/identitytoolkit/v3/relyingparty/verifyPassword") {
                res.status = loginStatus;
                res.set_content(loginBody, "application/json");
            } else if (req.path == "/v1/token") {
                res.set_content(tokenBody, "application/json");
            } else if (req.get_param_value("auth") == acceptedToken) {
                res.set_content(record, "application/json");
            } else {
                // A request without an auth parameter ends here too, since get_param_value then
                // returns an empty string, which is not the accepted token.
                res.status = 401;
                res.set_content(R"({"error":"Permission denied"})", "application/json");
            }
        };
        // Only GET and POST have a route. A write with another method, such as PUT, would get
        // httplib's 404 and would not show up in seen.
        srv.server.Get(".*", handle);
        srv.server.Post(".*", handle);
        ASSERT_TRUE(srv.Start());
        BuildSettings s;
        // The project id takes the place of {0}: with the brand's project proj a record is read at
        // /proj/user_database/u1/.json.
        s.FirebaseUrl = srv.Url("/{0}");
        s.IdentityUrl = srv.Url("");
        s.SecureTokenUrl = srv.Url("");
        ASSERT_TRUE(BuildSettings::Use(s));
        Endpoint::Reset();
    }
    void TearDown() override {
        DatabaseFixture::TearDown();
        // The handler uses this fixture's members, and srv, declared before them, is destroyed
        // after them. Stopping here keeps a late request from touching members already gone.
        srv.Stop();
    }

    // Without a callback the EXPECT fails and None is returned, so a None after that failure does
    // not mean a successful sign-in.
    Error LogIn(const std::string& email = "u@example.com", const std::string& pass = "pw", bool remember = false) {
        std::optional<Error> result;
        auth->LogIn(email, pass, remember, [&](Error e) { result = e; });
        EXPECT_TRUE(Engine::RunUntil([&] { return result.has_value(); }));
        return result.value_or(Error::None);
    }
    // Returns a copy, so callers can walk it without holding the lock the handler needs.
    std::vector<Seen> Requests() {
        std::lock_guard lock(m);
        return seen;
    }
    int CountPath(const std::string& path) {
        int n = 0;
        for (const auto& s : Requests()) n += s.path == path;
        return n;
    }
};

}  // namespace

TEST_F(IdentityAnswers, TheSignInIsOneFormPostWithItsFieldsInOrder) {
    loginBody = R"({"localId":"u1","email":"u@example.com","idToken":"t1","refreshToken":"r1","expiresIn":"3600"})";
    // Both values carry characters that mean something in a form. The plus becomes %2B, the at
    // sign %40, the space a plus, the ampersand %26 and the equals sign %3D, so "p w&=x" travels
    // as p+w%26%3Dx.
    ASSERT_EQ(LogIn("u+1@example.com", "p w&=x"), Error::None);
    const auto requests = Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/identitytoolkit/v3/relyingparty/verifyPassword");
    EXPECT_EQ(requests[0].query, "key=test-key");
    EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
    // Content-Type and Authorization are fields of the form here, not headers; the real header was
    // checked just above.
    EXPECT_EQ(requests[0].body,
              "Content-Type=application%2Fjson&Authorization=plain-auth&email=u%2B1%40example.com"
              "&password=p+w%26%3Dx&returnSecureToken=true");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].path, "/proj/user_database/u1/.json");
    EXPECT_EQ(requests[1].query, "auth=t1");
}

TEST_F(IdentityAnswers, EveryKindOfAnswerGivesItsResult) {
    // The service's messages match whatever their case. An unknown message, an error that is not
    // an object, or a body that is not JSON gives Other, and so does a 200 whose localId is
    // missing or not a string.
    const struct {
        int status;
        const char* body;
        Error error;
    } cases[] = {
        {400, R"({"error":{"message":"invalid_password"}})", Error::InvalidPassword},
        {400, R"({"error":{"code":400,"message":"Email_Not_Found"}})", Error::EmailNotFound},
        {400, R"({"error":{"message":"INVALID_EMAIL"}})", Error::InvalidEmail},
        {400, R"({"error":{"message":"TOO_MANY_ATTEMPTS_TRY_LATER"}})", Error::Other},
        {400, R"({"error":"INVALID_PASSWORD"})", Error::Other},
        {400, "<html>bad gateway</html>", Error::Other},
        {500, "", Error::Other},
        {200, "<html>not json</html>", Error::Other},
        {200, "", Error::Other},
        {200, "[1,2]", Error::Other},
        {200, R"({"localId": 5})", Error::Other},
        {200, R"({"kind":"identitytoolkit#VerifyPasswordResponse","email":"u@example.com"})", Error::Other},
    };
    for (const auto& c : cases) {
        {
            // The lock must be released before LogIn, or the handler would wait for it and the
            // sign-in could not finish.
            std::lock_guard lock(m);
            loginStatus = c.status;
            loginBody = c.body;
        }
        EXPECT_EQ(LogIn(), c.error) << c.status << " " << c.body;
        EXPECT_FALSE(Auth::User) << c.body;
    }
    EXPECT_EQ(CountPath("/proj/user_database/u1/.json"), 0);  // no answer above was a sign-in
}

TEST_F(IdentityAnswers, ATokenKnownToHaveExpiredIsRenewedBeforeTheRequest) {
    // Five seconds of life already count as expired, so t1 is replaced without the test having to
    // wait.
    loginBody = R"({"localId":"u1","email":"u@example.com","idToken":"t1","refreshToken":"r1","expiresIn":"5"})";
    acceptedToken = "t2";
    ASSERT_EQ(LogIn(), Error::None);
    EXPECT_EQ(CountPath("/v1/token"), 1);
    for (const auto& s : Requests()) {
        if (s.path == "/v1/token") {
            EXPECT_EQ(s.query, "key=test-key");
            EXPECT_EQ(s.body, "grant_type=refresh_token&refresh_token=r1");
        }
        // One token request alone would also fit a renewal after a refusal. That no read carried
        // auth=t1 shows the renewal came first.
        if (s.path == "/proj/user_database/u1/.json") EXPECT_EQ(s.query, "auth=t2");
    }
}

TEST_F(IdentityAnswers, ARefusedTokenIsRenewedOnceThenTheRequestFails) {
    // An hour of life rules out a renewal for expiry, so only the 401 can cause one.
    loginBody = R"({"localId":"u1","email":"u@example.com","idToken":"t1","refreshToken":"r1","expiresIn":"3600"})";
    // No token matches this: t1 is refused, renewed to t2, refused again, and there it must end.
    acceptedToken = "never";
    EXPECT_EQ(LogIn(), Error::Other);  // the record could not be read
    EXPECT_EQ(CountPath("/v1/token"), 1);
    EXPECT_EQ(CountPath("/proj/user_database/u1/.json"), 2);  // first try and one retry
    // The sign-in itself succeeded, so its answer stays the user even though the record was
    // refused.
    ASSERT_TRUE(Auth::User);
    EXPECT_EQ(Auth::Session()->IdToken(), "t2");
}

TEST_F(IdentityAnswers, ARotatedRefreshTokenIsKeptInTheRememberedAnswer) {
    loginBody = R"({"kind":"k","localId":"u1","email":"u@example.com","idToken":"t1","refreshToken":"r1","expiresIn":"5"})";
    tokenBody = R"({"id_token":"t2","refresh_token":"r2","expires_in":"3600"})";
    acceptedToken = "t2";
    ASSERT_EQ(LogIn("u@example.com", "pw", true), Error::None);
    const auto stored = ProtectedStorage::Load(Auth::UserKey);
    ASSERT_TRUE(stored);
    const auto doc = nlohmann::json::parse(*stored);
    // The renewal writes both new tokens into the stored answer and leaves its other members, such
    // as kind, in place.
    EXPECT_EQ(doc["refreshToken"], "r2");
    EXPECT_EQ(doc["idToken"], "t2");
    EXPECT_EQ(doc["localId"], "u1");
    EXPECT_EQ(doc["kind"], "k");
}

TEST_F(IdentityAnswers, ADeeplyNestedAnswerIsRememberedAsReadAndSignsInAgainAtTheNextStart) {
    // A member the reader ignores, an array nested 300,000 deep.
    const std::string deep = std::string(300'000, '[') + std::string(300'000, ']');
    loginBody = R"({"kind":"k","localId":"u1","email":"u@example.com","idToken":"t1","refreshToken":"r1",)"
                R"("expiresIn":"5","junk":)" + deep + "}";
    tokenBody = R"({"id_token":"t2","refresh_token":"r2","expires_in":"3600","junk":)" + deep + "}";
    acceptedToken = "t2";
    ASSERT_EQ(LogIn("u@example.com", "pw", true), Error::None);  // renews, and the refresh token rotates
    ASSERT_EQ(CountPath("/v1/token"), 1);
    const auto stored = ProtectedStorage::Load(Auth::UserKey);
    ASSERT_TRUE(stored);
    EXPECT_LT(stored->size(), 1000u);  // what was read, not the foreign nesting
    const auto doc = nlohmann::json::parse(*stored);
    EXPECT_EQ(doc["refreshToken"], "r2");
    EXPECT_EQ(doc["localId"], "u1");
    EXPECT_FALSE(doc.contains("junk"));

    // The next start signs in from it.
    HttpClient::AbortAll();
    Engine::Reset();
    SelectBrand("demo", "proj", "test-key");
    Object* app = Object::Create("App");
    app->DontDestroyOnLoad();
    // The component of the ended run is gone, so the fixture's pointer has to move to the new one
    // before it is used.
    auth = app->AddComponent<Auth>();
    std::optional<Error> result;
    auth->TryAutoLogin([&](Error e) { result = e; });
    ASSERT_TRUE(Engine::RunUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, Error::None);
    ASSERT_TRUE(Auth::User);
    EXPECT_EQ(Auth::User->localId, "u1");

    // An answer an older build kept as received: its refused token is renewed and rotated.
    ProtectedStorage::Store(Auth::UserKey, loginBody);
    // r3 differs from the r2 stored earlier, so finding it proves that this renewal was saved.
    tokenBody = R"({"id_token":"t2","refresh_token":"r3","expires_in":"3600"})";
    // Still holds the first answer; without the reset RunUntil would return at once.
    result.reset();
    auth->TryAutoLogin([&](Error e) { result = e; });
    ASSERT_TRUE(Engine::RunUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, Error::None);
    EXPECT_EQ(nlohmann::json::parse(ProtectedStorage::Load(Auth::UserKey).value_or("{}"))["refreshToken"], "r3");
}

TEST_F(IdentityAnswers, ARememberedTokenIsTriedBeforeItIsRenewed) {
    // Its expiresIn counted from when it was issued, not from this start.
    ProtectedStorage::Store(Auth::UserKey, R"({"localId":"u1","idToken":"t1","refreshToken":"r1","expiresIn":"5"})");
    std::optional<Error> result;
    auth->TryAutoLogin([&](Error e) { result = e; });
    ASSERT_TRUE(Engine::RunUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, Error::None);
    EXPECT_EQ(CountPath("/v1/token"), 0);
    ASSERT_TRUE(Auth::User);
    EXPECT_EQ(Auth::User->email, "u@example.com");  // the record
}

TEST_F(IdentityAnswers, ASignInStopsACatalogueReadWhoseCallersTheNextReadAnswers) {
    WriteCatalogue(R"({"AudioDict": {"x": {"Title": "X"}}})");
    loginBody = R"({"localId":"u1","email":"u@example.com","idToken":"t1","refreshToken":"r1","expiresIn":"3600"})";
    int first = 0, second = 0;
    // No frame runs before LogIn, so this read is still unanswered when the sign-in starts.
    Database::GetExperiences([&](const FbDatabase::Experiences&) { ++first; });
    ASSERT_EQ(LogIn(), Error::None);
    // Gives the stopped read a chance to answer late, which it must not do.
    Engine::RunFrames(5);
    EXPECT_EQ(first, 0);
    Database::GetExperiences([&](const FbDatabase::Experiences&) { ++second; });
    // The second read answers both callers, each exactly once.
    ASSERT_TRUE(Engine::RunUntil([&] { return first == 1 && second == 1; }));
}
