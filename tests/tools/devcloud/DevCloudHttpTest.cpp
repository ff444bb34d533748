/*
 * Runs the whole development cloud in the test process and talks to it over real HTTP on the
 * loopback address. A request goes from the httplib client to DevCloudServer, which answers from
 * the DevCloud it refers to; tests reach into DevCloud directly only to add accounts or change a
 * password. Most tests sign in first, then put the id token in the auth parameter of a database
 * path ending in /.json. Time is a number the tests advance, and a restart means destroying
 * client, server and cloud in that order and calling Start again on the same directory.
 */
#include "devcloud/DevCloud.h"
#include "devcloud/Routes.h"
#include "tools/devcloud/TempDir.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>

namespace lv::devcloud {
namespace {

using nlohmann::json;
using testing::TempDir;

// The URLs below are built from this key while globals are initialised, which runs from top to
// bottom within a file, so it must stay above them.
const std::string kKey = "test-api-key";
const std::string kAdmin = "admin-secret-0123456789";
const std::string kSignIn = "/identitytoolkit/v3/relyingparty/verifyPassword?key=" + kKey;
const std::string kRenew = "/v1/token?key=" + kKey;

// Percent-encodes every byte except letters, digits and - _ . ~, so "a b+&" becomes "a%20b%2B%26".
// Without it a + would be read as a space and an & would end the field. The bytes are taken as
// unsigned because isalnum is undefined for negative values.
std::string FormEncode(const std::string& s) {
    std::string out;
    for (const unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            // Room for the percent sign, two hex digits and the terminating zero.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// The form the app's sign-in sends, in its order.
std::string SignInForm(const std::string& email, const std::string& password) {
    return "Content-Type=application%2Fjson&Authorization=plain-auth&email=" + FormEncode(email) +
           "&password=" + FormEncode(password) + "&returnSecureToken=true";
}

// Members are destroyed from last to first, so the client goes before the server, the server
// before the cloud it refers to, and the directory last. The clock is atomic because the server
// reads it on another thread while the test thread waits for an answer or advances it.
struct DevCloudHttp : ::testing::Test {
    TempDir dir;
    std::atomic<std::int64_t> now{1'700'000'000};
    std::unique_ptr<DevCloud> cloud;
    std::unique_ptr<DevCloudServer> server;
    std::unique_ptr<httplib::Client> client;
    Account ann, bob;

    // Accounts are added here and not in Start, because the restart tests call Start again and
    // must find the accounts already on disk.
    void SetUp() override {
        Start();
        ann = cloud->Users().Add("ann@example.org", "ann pass+&=", "Ann");
        bob = cloud->Users().Add("bob@example.org", "bob-pass", "");
    }

    // Used for the first start and for restarts, always on the same directory. A caller that
    // restarts must reset client, server and cloud first: make_unique builds the new DevCloud
    // before the assignment releases the old one, so two would otherwise have the directory open
    // at once.
    void Start() {
        DevCloudOptions options;
        options.dataDir = dir.Path();
        options.apiKeys = {kKey, "second-brand-key"};
        options.adminSecret = kAdmin;
        options.tokenLifetime = std::chrono::seconds(60);
        options.hashStrength = HashStrength::Minimal;
        options.clock = [this] { return now.load(); };
        cloud = std::make_unique<DevCloud>(std::move(options));
        server = std::make_unique<DevCloudServer>(*cloud);
        client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
        client->set_read_timeout(10, 0);
    }

    // The Result is empty when no answer arrived, and following it with -> is then invalid. Tests
    // that expect trouble with the connection check it first.
    httplib::Result Get(const std::string& path) { return client->Get(path.c_str()); }
    // The app's write: POST with the method override.
    httplib::Result Set(const std::string& path, const std::string& body) {
        return client->Post(path.c_str(), {{"X-HTTP-Method-Override", "PUT"}}, body, "application/json");
    }
    httplib::Result SignIn(const std::string& email, const std::string& password, const std::string& url = kSignIn) {
        return client->Post(url.c_str(), SignInForm(email, password), "application/x-www-form-urlencoded");
    }
    // Signs in and returns the parsed answer, or a null value if none came. A status other than
    // 200 is recorded as a failure, but the body is still parsed.
    json SignedIn(const std::string& email, const std::string& password) {
        auto r = SignIn(email, password);
        EXPECT_TRUE(r);
        if (!r) return {};
        EXPECT_EQ(r->status, 200) << r->body;
        return json::parse(r->body);
    }
    // Reads both error shapes: the identity routes answer {"error":{"message":"..."}} and the
    // database routes {"error":"..."}. Parsing is told not to throw, so a body that is not JSON
    // gives an empty message and the comparison fails with a readable text.
    static std::string ErrorMessage(const httplib::Result& r) {
        const json body = json::parse(r->body, nullptr, false);
        if (body.contains("error") && body["error"].is_object()) return body["error"].value("message", "");
        if (body.contains("error")) return body["error"].get<std::string>();
        return "";
    }
};

TEST_F(DevCloudHttp, SignInAnswersTheIdentityServicesFields) {
    const json answer = SignedIn("Ann@Example.org", "ann pass+&=");
    EXPECT_EQ(answer["kind"], "identitytoolkit#VerifyPasswordResponse");
    EXPECT_EQ(answer["localId"], ann.localId);
    EXPECT_EQ(answer["email"], "ann@example.org");
    EXPECT_EQ(answer["displayName"], "Ann");
    // The lifetime is sent as text, not as a number.
    EXPECT_EQ(answer["expiresIn"], "60");
    EXPECT_FALSE(answer["idToken"].get<std::string>().empty());
    EXPECT_FALSE(answer["refreshToken"].get<std::string>().empty());
    // Every configured brand key is accepted.
    EXPECT_EQ(SignIn("bob@example.org", "bob-pass",
                     "/identitytoolkit/v3/relyingparty/verifyPassword?key=second-brand-key")->status, 200);
}

TEST_F(DevCloudHttp, SignInErrorsCarryTheIdentityServicesMessages) {
    const std::string base = "/identitytoolkit/v3/relyingparty/verifyPassword";
    const struct {
        std::string email, password, url, message;
    } cases[] = {
        {"nobody@example.org", "x", kSignIn, "EMAIL_NOT_FOUND"},
        {"ann@example.org", "ann pass", kSignIn, "INVALID_PASSWORD"},
        {"ann@example.org", "bob-pass", kSignIn, "INVALID_PASSWORD"},
        {"not an address", "x", kSignIn, "INVALID_EMAIL"},
        {"", "x", kSignIn, "INVALID_EMAIL"},
        {"ann@example.org", "", kSignIn, "MISSING_PASSWORD"},
        {"ann@example.org", "ann pass+&=", base + "?key=wrong", "API key not valid. Please pass a valid API key."},
        {"ann@example.org", "ann pass+&=", base, "API key not valid. Please pass a valid API key."},
    };
    // The last two cases carry the right password, so only the missing or wrong API key can cause
    // their refusal.
    for (const auto& c : cases) {
        auto r = SignIn(c.email, c.password, c.url);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << c.email << " " << c.url;
        EXPECT_EQ(ErrorMessage(r), c.message) << c.email << " " << c.url << " " << r->body;
        EXPECT_EQ(r->body.find("idToken"), std::string::npos);
    }
}

TEST_F(DevCloudHttp, DatabaseRoundTripWithTheMethodOverrideAndPlainPut) {
    const json token = SignedIn("ann@example.org", "ann pass+&=");
    const std::string node = "/demo/user_database/" + ann.localId;
    // The suffix completes any node path: node + "/AudioPlaylist" + auth asks for
    // .../AudioPlaylist/.json with the token as its parameter.
    const std::string auth = "/.json?auth=" + token["idToken"].get<std::string>();

    // A node never written reads as the JSON value null, not as an error.
    EXPECT_EQ(Get(node + auth)->body, "null");
    auto r = Set(node + "/AudioPlaylist" + auth, R"(["m2","m1"])");
    ASSERT_EQ(r->status, 200) << r->body;
    EXPECT_EQ(json::parse(r->body), json({"m2", "m1"}));
    // Neither activeDevices nor d1 exists yet; writing a deep path creates the levels above it.
    r = client->Put((node + "/activeDevices/d1/contentCategory" + auth).c_str(), "3", "application/json");
    ASSERT_EQ(r->status, 200) << r->body;

    r = Get(node + auth);
    ASSERT_EQ(r->status, 200);
    // nlohmann turns a braced list into an object only when each item is a pair starting with a
    // string. The two plain strings therefore stay an array, while the nested pairs become
    // objects.
    EXPECT_EQ(json::parse(r->body),
              json({{"AudioPlaylist", {"m2", "m1"}}, {"activeDevices", {{"d1", {{"contentCategory", 3}}}}}}));
    EXPECT_EQ(Get(node + "/activeDevices/d2" + auth)->body, "null");

    // Null deletes, and so does DELETE.
    ASSERT_EQ(Set(node + "/AudioPlaylist" + auth, "null")->status, 200);
    EXPECT_EQ(Get(node + "/AudioPlaylist" + auth)->body, "null");
    ASSERT_EQ(Set(node + "/x" + auth, "1")->status, 200);
    ASSERT_EQ(client->Delete((node + "/x" + auth).c_str())->status, 200);
    EXPECT_EQ(Get(node + "/x" + auth)->body, "null");

    // Bad bodies change nothing.
    const std::string badBodies[] = {"{not json", R"({"a.b": 1})", std::string(200, '[') + std::string(200, ']')};
    // These are a syntax error, a key containing a dot, and an array nested 200 deep. Each is
    // aimed at the whole node, so one accepted by mistake would replace the category that is read
    // back afterwards.
    for (const auto& body : badBodies) {
        r = Set(node + auth, body);
        EXPECT_EQ(r->status, 400) << body;
    }
    EXPECT_EQ(json::parse(Get(node + "/activeDevices/d1/contentCategory" + auth)->body), 3);
    // A POST that is not an override would be a push, which the app never sends.
    EXPECT_EQ(client->Post((node + auth).c_str(), "1", "application/json")->status, 405);
}

TEST_F(DevCloudHttp, OnlyTheUsersOwnCurrentTokenOpensTheirNodes) {
    const json annSignIn = SignedIn("ann@example.org", "ann pass+&=");
    const json bobSignIn = SignedIn("bob@example.org", "bob-pass");
    const std::string annToken = annSignIn["idToken"], bobToken = bobSignIn["idToken"];
    const std::string node = "/demo/user_database/" + ann.localId + "/AudioPlaylist/.json";
    ASSERT_EQ(Set(node + "?auth=" + annToken, R"(["m1"])")->status, 200);

    now += 30;
    const std::string laterToken = SignedIn("ann@example.org", "ann pass+&=")["idToken"];
    now += 31;  // the first token is 61 s old, the later one 31 s

    // bob's old token is reported as expired, not as denied, so age is judged before ownership. A
    // missing auth parameter is a denial, while an empty one counts as a token that cannot be
    // read. A refresh token does not pass for an id token.
    const struct {
        std::string query, message;
    } refused[] = {
        {"", "Permission denied"},
        {"?auth=", "Could not parse auth token."},
        {"?auth=" + bobToken, "Auth token is expired"},
        {"?auth=" + annToken, "Auth token is expired"},
        {"?auth=garbage", "Could not parse auth token."},
        {"?auth=" + annSignIn["refreshToken"].get<std::string>(), "Could not parse auth token."},
    };
    for (const auto& c : refused) {
        auto r = Get(node + c.query);
        EXPECT_EQ(r->status, 401) << c.query;
        EXPECT_EQ(ErrorMessage(r), c.message) << c.query;
        // The same query is tried as a write; the final read of this test proves that none of them
        // got through.
        r = Set(node + c.query, R"(["stolen"])");
        EXPECT_EQ(r->status, 401) << c.query;
    }

    // Another user's valid token.
    const std::string bobNow = SignedIn("bob@example.org", "bob-pass")["idToken"];
    // This token is fresh, so only its owner can be the reason for the refusal.
    EXPECT_EQ(Get(node + "?auth=" + bobNow)->status, 401);
    EXPECT_EQ(ErrorMessage(Get(node + "?auth=" + bobNow)), "Permission denied");
    EXPECT_EQ(Set(node + "?auth=" + bobNow, R"(["stolen"])")->status, 401);

    // At 31 s the later token is within its 60 s, and the value is still the one written at the
    // start.
    auto r = Get(node + "?auth=" + laterToken);
    ASSERT_EQ(r->status, 200);
    EXPECT_EQ(json::parse(r->body), json({"m1"}));
}

TEST_F(DevCloudHttp, TheUserListAndEverythingOutsideItNeedTheAdminToWrite) {
    const std::string annToken = SignedIn("ann@example.org", "ann pass+&=")["idToken"];
    // Both paths lie above the single users' nodes, so a user's own token does not even allow
    // reading them.
    for (const std::string path : {"/demo/.json", "/demo/user_database/.json"}) {
        EXPECT_EQ(Get(path)->status, 401) << path;
        EXPECT_EQ(Get(path + "?auth=" + annToken)->status, 401) << path;
        EXPECT_EQ(Set(path + "?auth=" + annToken, "{}")->status, 401) << path;
    }
    const std::string experiences = "/content/Experiences/.json";
    // Content can be read without any token; only writing it needs the admin.
    EXPECT_EQ(Get(experiences)->body, "null");
    EXPECT_EQ(Set(experiences, R"({"VideoDict":{}})")->status, 401);
    EXPECT_EQ(Set(experiences + "?auth=" + annToken, R"({"VideoDict":{"v":1}})")->status, 401);
    // The secret with one more character must fail, so a match on its beginning is not enough.
    EXPECT_EQ(Set(experiences + "?auth=" + kAdmin + "x", R"({"VideoDict":{"v":1}})")->status, 401);
    ASSERT_EQ(Set(experiences + "?auth=" + kAdmin, R"({"VideoDict":{"v":1}})")->status, 200);
    EXPECT_EQ(json::parse(Get(experiences)->body), json({{"VideoDict", {{"v", 1}}}}));
    EXPECT_EQ(Get("/demo/.json?auth=" + kAdmin)->status, 200);
}

TEST_F(DevCloudHttp, EscapedKeysCannotReachAnotherUsersNode) {
    const std::string annToken = SignedIn("ann@example.org", "ann pass+&=")["idToken"];
    // Written with the admin secret, so there is a value that a successful escape would reveal or
    // overwrite.
    ASSERT_EQ(Set("/demo/user_database/" + bob.localId + "/.json?auth=" + kAdmin, R"({"email":"bob"})")->status, 200);
    // An encoded slash inside a key, a plain "..", an encoded "..", and an encoded slash that
    // stays below ann's own node. The last reaches nobody else and is refused all the same: a key
    // may not contain a slash.
    const std::string escapes[] = {
        ann.localId + "%2F..%2F" + bob.localId,
        ann.localId + "/../" + bob.localId,
        ann.localId + "/%2E%2E/" + bob.localId,
        ann.localId + "%2F" + "x",
    };
    for (const auto& e : escapes) {
        const std::string path = "/demo/user_database/" + e + "/.json?auth=" + annToken;
        auto r = Get(path);
        // 400 and not 401: the path itself is refused, rather than being resolved to a node and
        // then checked for permission.
        EXPECT_EQ(r->status, 400) << e;
        EXPECT_EQ(r->body.find("bob"), std::string::npos) << e;
        EXPECT_EQ(Set(path, R"({"email":"owned"})")->status, 400) << e;
    }
    EXPECT_EQ(json::parse(Get("/demo/user_database/" + bob.localId + "/.json?auth=" + kAdmin)->body),
              json({{"email", "bob"}}));
    // No token is sent here, yet the answer is still about the malformed path.
    EXPECT_EQ(Get("/..%2F..%2Fetc/.json")->status, 400);
}

TEST_F(DevCloudHttp, ARefreshTokenRenewsAnExpiredIdToken) {
    const json signIn = SignedIn("ann@example.org", "ann pass+&=");
    const std::string node = "/demo/user_database/" + ann.localId + "/.json?auth=";
    // Twice the lifetime of 60 s, so the id token is certainly out of date.
    now += 120;
    ASSERT_EQ(Get(node + signIn["idToken"].get<std::string>())->status, 401);

    const std::string form = "grant_type=refresh_token&refresh_token=" + FormEncode(signIn["refreshToken"]);
    auto r = client->Post(kRenew.c_str(), form, "application/x-www-form-urlencoded");
    ASSERT_EQ(r->status, 200) << r->body;
    const json renewed = json::parse(r->body);
    EXPECT_EQ(renewed["user_id"], ann.localId);
    EXPECT_EQ(renewed["expires_in"], "60");
    // Renewal hands back the same refresh token, so the client may keep using the one it has.
    EXPECT_EQ(renewed["refresh_token"], signIn["refreshToken"]);
    EXPECT_EQ(Get(node + renewed["id_token"].get<std::string>())->status, 200);

    // Each case breaks one thing: the grant type, the missing token, an id token in the refresh
    // token's place, plain garbage, and a wrong API key with an otherwise good form.
    const struct {
        std::string url, form, message;
    } refused[] = {
        {kRenew, "grant_type=password&refresh_token=" + FormEncode(signIn["refreshToken"]), "INVALID_GRANT_TYPE"},
        {kRenew, "grant_type=refresh_token", "MISSING_REFRESH_TOKEN"},
        {kRenew, "grant_type=refresh_token&refresh_token=" + FormEncode(signIn["idToken"]), "INVALID_REFRESH_TOKEN"},
        {kRenew, "grant_type=refresh_token&refresh_token=xyz", "INVALID_REFRESH_TOKEN"},
        {"/v1/token?key=wrong", form, "API key not valid. Please pass a valid API key."},
    };
    for (const auto& c : refused) {
        r = client->Post(c.url.c_str(), c.form, "application/x-www-form-urlencoded");
        EXPECT_EQ(r->status, 400) << c.form;
        EXPECT_EQ(ErrorMessage(r), c.message) << c.form;
    }

    // A new password ends the old session: neither its tokens nor its renewal work.
    cloud->Users().Add("ann@example.org", "new password", "", true);
    // The form still holds the refresh token from before the change. Such tokens do not run out
    // with time, so this message here means the password was replaced.
    r = client->Post(kRenew.c_str(), form, "application/x-www-form-urlencoded");
    EXPECT_EQ(ErrorMessage(r), "TOKEN_EXPIRED");
    // The clock has not moved since the renewal, so this id token is refused because of the new
    // password and not because of its age.
    EXPECT_EQ(Get(node + renewed["id_token"].get<std::string>())->status, 401);
}

TEST_F(DevCloudHttp, DeeplyNestedIdentityFieldsAreRefusedAndTheServerStaysUp) {
    // About 400 KB: an array nested 200,000 deep where a text belongs. Such a body is not
    // read at all; a nested value where a text belongs is no field.
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    // The message tells how much was read. With the deep array the whole body is dropped, so even
    // the good email or grant type counts as absent and the first field checked is named. With
    // shallow nesting only the nested field is lost, and the message names that one.
    const struct {
        std::string url, body, message;
    } cases[] = {
        {kSignIn, R"({"email":"ann@example.org","password":)" + deep + "}", "INVALID_EMAIL"},
        {kSignIn, R"({"email":"ann@example.org","password":{"a":[1]}})", "MISSING_PASSWORD"},
        {kRenew, R"({"grant_type":"refresh_token","refresh_token":)" + deep + "}", "INVALID_GRANT_TYPE"},
        {kRenew, R"({"grant_type":"refresh_token","refresh_token":[["x"]]})", "MISSING_REFRESH_TOKEN"},
    };
    for (const auto& c : cases) {
        auto r = client->Post(c.url.c_str(), c.body, "application/json");
        // An empty result would mean the server went away while handling the body.
        ASSERT_TRUE(r) << "no answer to " << c.body.substr(0, 60);
        EXPECT_EQ(r->status, 400);
        EXPECT_EQ(ErrorMessage(r), c.message) << c.body.substr(0, 60);
    }
    // A JSON body with text members still signs in.
    auto r = client->Post(kSignIn.c_str(), R"({"email":"ann@example.org","password":"ann pass+&="})", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
}

TEST_F(DevCloudHttp, DataAccountsAndTokensSurviveARestart) {
    const json signIn = SignedIn("ann@example.org", "ann pass+&=");
    const std::string node = "/demo/user_database/" + ann.localId + "/.json?auth=" + signIn["idToken"].get<std::string>();
    ASSERT_EQ(Set(node, R"({"localId":"x","AudioPlaylist":["a"]})")->status, 200);

    // The server refers to the cloud, so it must stop first, and the cloud must be gone before
    // Start opens its directory again.
    client.reset();
    server.reset();
    cloud.reset();
    Start();

    // The token in this path was issued before the restart. It still works because the signing key
    // was kept in the data directory and the test clock did not move.
    auto r = Get(node);
    ASSERT_EQ(r->status, 200);
    EXPECT_EQ(json::parse(r->body), json({{"localId", "x"}, {"AudioPlaylist", {"a"}}}));
    EXPECT_EQ(SignIn("ann@example.org", "ann pass+&=")->status, 200);
}

TEST_F(DevCloudHttp, ARestartRemovesTheTemporaryFilesOfAKilledWrite) {
    const json signIn = SignedIn("ann@example.org", "ann pass+&=");
    const std::string node = "/demo/user_database/" + ann.localId + "/.json?auth=" + signIn["idToken"].get<std::string>();
    ASSERT_EQ(Set(node, R"({"AudioPlaylist":["a"]})")->status, 200);
    client.reset();
    server.reset();
    cloud.reset();

    // What a kill between the temporary write and its rename leaves, beside what must stay.
    const auto& d = dir.Path();
    // Each leftover is named with a dot, the name of the file being written, another dot and six
    // characters.
    const std::vector<std::filesystem::path> leftovers = {d / "rtdb" / ".demo.json.a1B2c3", d / ".accounts.json.XyZ789",
                                                          d / ".token.key.000000"};
    // Near misses that the clean-up must leave alone: the lock file, a file without the leading
    // dot, and a name whose ending has one character instead of six.
    const std::vector<std::filesystem::path> kept = {d / ".lock", d / "rtdb" / "notes.txt", d / "rtdb" / ".demo.json.x"};
    for (const auto& p : leftovers) std::ofstream(p) << "{\"half\":";
    for (const auto& p : kept) std::ofstream(p) << "keep";
    Start();

    for (const auto& p : leftovers) EXPECT_FALSE(std::filesystem::exists(p)) << p;
    for (const auto& p : kept) EXPECT_TRUE(std::filesystem::exists(p)) << p;
    // The data written before the restart is intact, so the half-written file was neither read nor
    // put in its place.
    EXPECT_EQ(json::parse(Get(node)->body), json({{"AudioPlaylist", {"a"}}}));
}

TEST_F(DevCloudHttp, AUsersNodeHoldsOnlySoMuch) {
    const json signIn = SignedIn("ann@example.org", "ann pass+&=");
    const std::string node = "/demo/user_database/" + ann.localId;
    const std::string auth = "/.json?auth=" + signIn["idToken"].get<std::string>();
    // With its two quotation marks the value is 400,002 bytes. Two of them make about 800 KB and
    // fit into 1 MiB (1,048,576 bytes); three make about 1.2 MB and do not.
    const std::string big = json(std::string(400'000, 'x')).dump();  // 400 KB of text
    for (const char* child : {"/a", "/b"}) ASSERT_EQ(Set(node + child + auth, big)->status, 200);

    // A third child would pass 1 MiB for the whole node: refused, and nothing changed.
    auto r = Set(node + "/c" + auth, big);
    EXPECT_EQ(r->status, 413) << r->body;
    EXPECT_EQ(Get(node + "/c" + auth)->body, "null");
    // Replaces the whole node with a single value of 1.1 MB, which is over the limit by itself.
    // The old child a must survive the refusal.
    r = Set(node + auth, json({{"a", std::string(1'100'000, 'y')}}).dump());
    EXPECT_EQ(r->status, 413);
    EXPECT_EQ(Get(node + "/a" + auth)->body, big);
    // Room made by a smaller value can be used again.
    ASSERT_EQ(Set(node + "/a" + auth, R"("small")")->status, 200);
    // The same write that was refused above now fits: two large values and one of a few bytes.
    EXPECT_EQ(Set(node + "/c" + auth, big)->status, 200);
    // The limit is per user: bob still has all of his.
    const json bobIn = SignedIn("bob@example.org", "bob-pass");
    EXPECT_EQ(Set("/demo/user_database/" + bob.localId + "/a/.json?auth=" + bobIn["idToken"].get<std::string>(), big)->status,
              200);
}

}  // namespace
}  // namespace lv::devcloud
