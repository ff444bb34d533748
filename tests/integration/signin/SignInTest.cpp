/*
 * Checks what sign-in, automatic sign-in and sign-out tell their caller and what they leave
 * behind: the current user, the session's tokens, the remembered answer and the nodes in the
 * cloud. A test seeds nodes or protected storage, signs in through the fixture's helpers, which
 * run frames until the callback comes, and then compares. Auth's user and session are static and
 * carry over from one sign-in to the next within a test; Restart clears memory but keeps the
 * folders. A database write made without a callback needs Settle before its node is read back, and
 * a refused one is recognised by no request having started.
 */
#include <gtest/gtest.h>

#include "integration/signin/SignInFixture.h"
#include "platform/engine/Scene.h"
#include "platform/settings/ProtectedStorage.h"

using namespace lv;
using Error = lv::Auth::Error;

namespace {

class SignIn : public lv::test::SignInFixture {};

// Tells a parameter sent without text (<absent>) from one not sent at all (<missing>), so a failed
// comparison shows which it was.
std::string TextOf(const AnalyticsEvent& e, const std::string& key) {
    for (const auto& p : e.parameters)
        if (p.key == key) return p.text.value_or("<absent>");
    return "<missing>";
}

}  // namespace

TEST_F(SignIn, ASuccessfulSignInMakesTheRecordTheUserAndTellsEveryoneOnce) {
    // Only the record holds a playlist, so finding it on the user proves that the record was read.
    SetNode({"user_database", alice.localId, "AudioPlaylist"}, nlohmann::json::array({"x", "y"}));
    ProtectedStorage::Store(Auth::UserKey, R"({"localId":"earlier"})");

    EXPECT_EQ(LogIn("alice@example.com", kAlicePassword, /*remember=*/false), Error::None);
    ASSERT_TRUE(Auth::User);
    EXPECT_EQ(Auth::User->localId, alice.localId);
    EXPECT_EQ(Auth::User->Name(), "Alice");
    EXPECT_EQ(Auth::User->AudioPlaylist, (std::vector<std::string>{"x", "y"}));  // from the record
    EXPECT_FALSE(Auth::User->idToken);  // tokens stay out of the user record
    ASSERT_TRUE(Auth::Session());
    EXPECT_FALSE(Auth::Session()->IdToken().empty());
    EXPECT_EQ(logins, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "AUTH");
    EXPECT_EQ(TextOf(events[0], "email"), "alice@example.com");
    EXPECT_EQ(TextOf(events[0], "brand"), "demo");
    // Without remember-me an earlier remembered answer is left as it was.
    EXPECT_EQ(ProtectedStorage::Load(Auth::UserKey), R"({"localId":"earlier"})");
    // A second notification could come some frames late; these frames give it time to show.
    Engine::RunFrames(5);
    EXPECT_EQ(logins, 1);
}

TEST_F(SignIn, RefusalsMapToTheirErrorsAndLeaveNobodySignedIn) {
    // The first three refusals have errors of their own; any other message from the service falls
    // to Other.
    const struct {
        const char* email;
        const char* password;
        Error error;
    } cases[] = {
        {"alice@example.com", "wrong", Error::InvalidPassword},
        {"nobody@example.com", "whatever", Error::EmailNotFound},
        {"not an address", "whatever", Error::InvalidEmail},
        {"alice@example.com", "", Error::Other},  // MISSING_PASSWORD is not one of ours
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogIn(c.email, c.password), c.error) << c.email << " / " << c.password;
        EXPECT_FALSE(Auth::User) << c.email;
    }
    // A key the service does not know.
    SelectBrand("demo", kProject, "wrong-key");
    EXPECT_EQ(LogIn("alice@example.com", kAlicePassword), Error::Other);
    // Covers all five attempts: a refusal raises neither the login event nor an analytics event.
    EXPECT_EQ(logins, 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(SignIn, NoConnectionIsANetworkError) {
    server->Stop();
    // Asks to be remembered, so that the empty storage below shows a failed sign-in stores
    // nothing.
    EXPECT_EQ(LogIn("alice@example.com", kAlicePassword, true), Error::Network);
    EXPECT_FALSE(Auth::User);
    EXPECT_FALSE(ProtectedStorage::Load(Auth::UserKey));
}

// Bob's password is accepted but he has no node under user_database. The answer is remembered all
// the same, yet the login event, which stands for a completed sign-in, is not raised.
TEST_F(SignIn, WithoutADatabaseRecordTheAnswerStaysTheUserButTheResultIsOther) {
    EXPECT_EQ(LogIn("bob@example.com", kBobPassword, true), Error::Other);
    ASSERT_TRUE(Auth::User);
    EXPECT_EQ(Auth::User->localId, bob.localId);
    EXPECT_EQ(Auth::User->email, "bob@example.com");
    EXPECT_FALSE(Auth::User->refreshToken);
    EXPECT_TRUE(ProtectedStorage::Load(Auth::UserKey));
    EXPECT_EQ(logins, 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(SignIn, ARecordThatIsNotAUserObjectCountsAsNoRecord) {
    // Text, an array and a number are all valid JSON that a database node can hold, but none can
    // be read as a user.
    for (const nlohmann::json& record : {nlohmann::json("hello"), nlohmann::json::array({1, 2}), nlohmann::json(5)}) {
        SetNode({"user_database", alice.localId}, record);
        EXPECT_EQ(LogIn("alice@example.com", kAlicePassword), Error::Other) << record.dump();
        ASSERT_TRUE(Auth::User);
        EXPECT_EQ(Auth::User->email, "alice@example.com");  // the sign-in answer
    }
    EXPECT_EQ(logins, 0);
}

TEST_F(SignIn, ARecordNamingAnotherIdDoesNotSteerWritesToThatUser) {
    // Alice's own record now claims Bob's id. The id from the sign-in answer must win, because
    // later writes take their path from the user's localId.
    SetNode({"user_database", alice.localId, "localId"}, bob.localId);
    ASSERT_EQ(LogIn("alice@example.com", kAlicePassword), Error::None);
    EXPECT_EQ(Auth::User->localId, alice.localId);
    Database::SetPlaylist({});
    ASSERT_TRUE(Settle());
    // Bob has no record in this test, so anything but null here would be the playlist written to
    // the wrong user.
    EXPECT_TRUE(Node({"user_database", bob.localId}).is_null());
}

TEST_F(SignIn, RememberedAnswerSignsInAtTheNextStartWithoutAPassword) {
    ASSERT_EQ(LogIn("alice@example.com", kAlicePassword, true), Error::None);
    const auto stored = ProtectedStorage::Load(Auth::UserKey);
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->find(alice.localId), std::string::npos);
    // What is remembered is the service's answer with its tokens, not the password.
    EXPECT_EQ(stored->find(kAlicePassword), std::string::npos);
    EXPECT_FALSE(Settings::HasKey(Auth::UserKey));  // never in the plain settings

    Restart();
    ASSERT_FALSE(Auth::User);
    EXPECT_EQ(AutoLogIn(), Error::None);
    ASSERT_TRUE(Auth::User);
    EXPECT_EQ(Auth::User->Name(), "Alice");
    // Exactly one report, and it says online.
    EXPECT_EQ(offline, std::vector<bool>{false});
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(events.empty());  // no analytics for an automatic sign-in
}

TEST_F(SignIn, AutomaticSignInWithTheCloudDownSignsInOffline) {
    ASSERT_EQ(LogIn("alice@example.com", kAlicePassword, true), Error::None);
    Restart();
    // Stopped only after the restart, so the remembered answer is in storage but neither the
    // tokens nor the record can be checked.
    server->Stop();
    // Other here does not mean signed out: the remembered answer becomes the user, offline mode is
    // reported and the login event is still raised.
    EXPECT_EQ(AutoLogIn(), Error::Other);
    ASSERT_TRUE(Auth::User);
    EXPECT_EQ(Auth::User->localId, alice.localId);
    EXPECT_FALSE(Auth::User->idToken);
    EXPECT_EQ(offline, std::vector<bool>{true});
    EXPECT_EQ(logins, 1);
}

TEST_F(SignIn, AutomaticSignInWithoutAUsableRememberedAnswerAnswersOtherAtOnce) {
    // In turn: nothing stored, text that is not JSON, JSON that is not an object, an object
    // without localId, and one whose localId is empty.
    for (const char* stored : {"", "not json", "[]", R"({"email":"a@b.c"})", R"({"localId":""})"}) {
        if (*stored) ProtectedStorage::Store(Auth::UserKey, stored);
        else ProtectedStorage::Erase(Auth::UserKey);
        std::optional<Error> result;
        auth->TryAutoLogin([&](Error e) { result = e; });
        // No frame has run since the call, so the callback must have come from inside
        // TryAutoLogin.
        EXPECT_EQ(result, Error::Other) << stored;
        EXPECT_FALSE(Auth::User) << stored;
    }
    EXPECT_EQ(logins, 0);
}

TEST_F(SignIn, SigningOutForgetsTheUserTheTokensAndTheRememberedAnswer) {
    // Signing out goes back to start, the first scene added, so the test has to be in another one
    // to see the switch.
    SceneManager::AddBuildScene("start", [] {});
    SceneManager::AddBuildScene("main", [] {});
    SceneManager::LoadSceneNow("main");
    ASSERT_EQ(LogIn("alice@example.com", kAlicePassword, true), Error::None);
    Auth::LogOut();
    // The scene changes during a frame, not inside LogOut.
    Engine::Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "start");
    EXPECT_TRUE(auth->IsActiveAndEnabled());  // the service outlives the switch
    EXPECT_FALSE(Auth::User);
    EXPECT_FALSE(Auth::Session());
    // The fixture counts OnUserLogout in introDone.
    EXPECT_EQ(introDone, 1);
    EXPECT_FALSE(ProtectedStorage::Load(Auth::UserKey));
    std::optional<Error> result;
    auth->TryAutoLogin([&](Error e) { result = e; });
    // Answered without a frame, as nothing remembered is left to try.
    EXPECT_EQ(result, Error::Other);
}

TEST_F(SignIn, ASignedInPlaylistLivesInTheUsersRecordOnly) {
    WriteCatalogue(R"({"AudioDict": {"x": {"Title": "X"}, "y": {"Title": "Y"}}})");
    // The unknown zz and the second y are dropped while the order stays, so y, zz, y, x is read as
    // y, x.
    SetNode({"user_database", alice.localId, "AudioPlaylist"}, nlohmann::json::array({"y", "zz", "y", "x"}));
    // The playlist kept on the device differs from the record's, so a mix-up of the two would show
    // in the ids, and a stray write in the last check.
    Settings::SetString(Database::PlaylistKey, R"(["x"])");
    ASSERT_EQ(LogIn("alice@example.com", kAlicePassword), Error::None);

    std::vector<std::string> ids;
    bool got = false;
    Database::GetPlaylist([&](const Database::Playlist& list) {
        for (const auto& a : list) ids.push_back(*a.Id);
        got = true;
    });
    ASSERT_TRUE(Engine::RunUntil([&] { return got; }));
    EXPECT_EQ(ids, (std::vector<std::string>{"y", "x"}));

    const auto catalogue = Database::LoadedExperiences();
    Database::SetPlaylist({catalogue->AudioDict->at("x")});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(AliceNode({"AudioPlaylist"}), nlohmann::json::array({"x"}));
    // The user in memory follows the write, without another sign-in.
    EXPECT_EQ(Auth::User->AudioPlaylist, std::vector<std::string>{"x"});
    EXPECT_EQ(Settings::GetString(Database::PlaylistKey), R"(["x"])");  // untouched
}

TEST_F(SignIn, AGuestsPlaylistNeverGoesToTheCloud) {
    WriteCatalogue(R"({"AudioDict": {"x": {"Title": "X"}}})");
    // An empty key list gives the whole project, so a write anywhere in it would be noticed.
    const auto before = Node({});
    const auto catalogue = Load();
    Database::SetPlaylist({catalogue->AudioDict->at("x")});
    // Checked before a frame runs: no request was even started.
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
    Engine::RunFrames(5);
    EXPECT_EQ(Node({}), before);
    EXPECT_EQ(Settings::GetString(Database::PlaylistKey), R"(["x"])");
}

TEST_F(SignIn, AnExpiredTokenIsRenewedOnceAndTheRequestRetried) {
    ASSERT_EQ(LogIn("alice@example.com", kAlicePassword), Error::None);
    const std::string first = Auth::Session()->IdToken();
    now += 2 * 3600;  // the stand-in now refuses the token as expired

    Device device;
    device.deviceId = "headset-1";
    device.nickname = "Lounge";
    bool written = false;
    Database::SetDevice(device, [&] { written = true; });
    ASSERT_TRUE(Engine::RunUntil([&] { return written; }));
    EXPECT_EQ(AliceNode({"activeDevices", "headset-1", "nickname"}), "Lounge");
    // A different token shows that the write went through by renewal and not because the old one
    // was still accepted.
    EXPECT_NE(Auth::Session()->IdToken(), first);

    std::optional<Device> read;
    Database::GetDevice("headset-1", [&](Device d) { read = d; });
    ASSERT_TRUE(Engine::RunUntil([&] { return read.has_value(); }));
    EXPECT_EQ(read->nickname, "Lounge");
}

TEST_F(SignIn, ATokenThatCannotBeRenewedFailsTheRequestWithoutLooping) {
    ASSERT_EQ(LogIn("alice@example.com", kAlicePassword), Error::None);
    cloud->Users().Add("alice@example.com", "a-new-password", "", /*replace=*/true);  // ends every token

    Device device;
    device.deviceId = "headset-1";
    bool written = false;
    Database::SetDevice(device, [&] { written = true; });
    // An endless renewal would keep a request in flight, and Settle would give up after its 20
    // seconds and fail here.
    ASSERT_TRUE(Settle());
    Engine::RunFrames(10);
    // The callback reports success only, so a failed write leaves it uncalled.
    EXPECT_FALSE(written);
    EXPECT_TRUE(AliceNode({"activeDevices"}).is_null());
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

TEST_F(SignIn, AnotherUsersNodesRefuseThisUsersToken) {
    // With a record in place, the empty answer below comes from the refusal and not from a missing
    // node.
    cloud->EnsureUserRecord(kProject, bob);
    ASSERT_EQ(LogIn("alice@example.com", kAlicePassword), Error::None);

    bool answered = false;
    std::optional<FbDatabase::User> other;
    Database::GetUser(bob.localId, [&](std::optional<FbDatabase::User> u) {
        other = std::move(u);
        answered = true;
    });
    ASSERT_TRUE(Engine::RunUntil([&] { return answered; }));
    EXPECT_FALSE(other);

    std::optional<long> status;
    // Goes to the endpoint directly with Alice's session, since Database::SetPlaylist would write
    // only to her own node. Both callbacks set status, so the wait ends whichever way the write
    // goes.
    Endpoint::UsersFirebase().Child("user_database").Child(bob.localId).Child("AudioPlaylist")
        .WithAuth(Auth::Session())
        .SetRawJsonValue(R"(["stolen"])", [&] { status = 200; }, [&](const DatabaseError& e) { status = e.status; });
    ASSERT_TRUE(Engine::RunUntil([&] { return status.has_value(); }));
    EXPECT_EQ(*status, 401);
    EXPECT_TRUE(Node({"user_database", bob.localId, "AudioPlaylist"}).is_null());
}

TEST_F(SignIn, HostileDeviceIdsNeverAddressAnotherNode) {
    cloud->EnsureUserRecord(kProject, bob);
    ASSERT_EQ(LogIn("alice@example.com", kAlicePassword), Error::None);
    // Slashes and dot segments would change the path; the others contain characters a Firebase key
    // may not have: a dot, a dollar sign, a hash, brackets or a control character.
    const std::vector<std::string> refused = {"../../" + bob.localId, "a/b", "..", ".", "x.y", "$x", "x#", "[0]", "line\nbreak"};
    const auto before = Node({});
    for (const std::string& id : refused) {
        Device device;
        device.deviceId = id;
        bool called = false;
        Database::SetDevice(device, [&] { called = true; });
        // These two writes take no callback here, so only the request count and the comparison of
        // the whole project can show that they were refused.
        Database::SetDeviceLastConnection(device);
        Database::SetDeviceContentState(device);
        Database::GetDevice(id, [&](Device) { called = true; });
        EXPECT_EQ(HttpClient::ActiveCount(), 0u) << id;  // refused before anything is sent
        Engine::RunFrames(5);
        EXPECT_FALSE(called) << id;
    }
    EXPECT_EQ(Node({}), before);

    // Unusual but allowed keys stay one node under the user's devices.
    Device odd;
    // Each of these has a meaning in a URL and must be escaped. The percent sign matters most:
    // sent as it is, %2F would be decoded to a slash and split the key in two.
    odd.deviceId = "a b?c=d&e%2F";
    odd.contentCategory = Content_Categories::local;
    Database::SetDeviceContentState(odd);
    ASSERT_TRUE(Settle());
    // The category is stored as its number, 2 for local.
    EXPECT_EQ(AliceNode({"activeDevices", "a b?c=d&e%2F", "contentCategory"}), 2);
}

TEST_F(SignIn, DeviceTimesAreSecondsOfTheDay) {
    ASSERT_EQ(LogIn("alice@example.com", kAlicePassword), Error::None);
    Device device;
    device.deviceId = "d1";
    Database::SetDeviceLastConnection(device);
    ASSERT_TRUE(Settle());
    const auto value = AliceNode({"activeDevices", "d1", "clientLastConection"});
    ASSERT_TRUE(value.is_number());
    // A day has 24 * 3600 = 86400 seconds, so that value itself is already out of range.
    EXPECT_GE(value.get<double>(), 0);
    EXPECT_LT(value.get<double>(), 86400);
}

TEST_F(SignIn, TheConnectivityTestReadsTheContentProject) {
    // Empty until the callback comes, which keeps "no answer yet" apart from "offline".
    std::optional<bool> up;
    Database::CheckInternet([&](bool ok) { up = ok; });
    ASSERT_TRUE(Engine::RunUntil([&] { return up.has_value(); }));
    EXPECT_TRUE(*up);
    server->Stop();
    std::optional<bool> down;
    Database::CheckInternet([&](bool ok) { down = ok; });
    ASSERT_TRUE(Engine::RunUntil([&] { return down.has_value(); }));
    EXPECT_FALSE(*down);
}

TEST_F(SignIn, ARememberedAnswerWithAHostileIdAddressesNoNode) {
    cloud->EnsureUserRecord(kProject, bob);
    const auto before = Node({});
    // The ids would climb to Bob's node, reach below Alice's own, or name no valid key.
    for (const std::string& id : {"../" + bob.localId, alice.localId + "/activeDevices", std::string(".."), std::string("a.b")}) {
        nlohmann::json answer = {{"localId", id}, {"email", "x@example.com"}, {"idToken", "t"}, {"refreshToken", "r"}};
        ProtectedStorage::Store(Auth::UserKey, answer.dump());
        // Each pass adds one report, so the list is emptied to check this pass alone.
        offline.clear();
        EXPECT_EQ(AutoLogIn(), Error::Other) << id;  // refused before anything is sent
        EXPECT_EQ(offline, std::vector<bool>{true}) << id;
        // The remembered answer still becomes the user, id included, so the writes below really
        // are attempted with that id.
        ASSERT_TRUE(Auth::User) << id;
        Database::SetPlaylist({});
        Device device;
        device.deviceId = "d1";
        Database::SetDevice(device);
        // Both writes must be turned down before a request starts; the frames that follow would
        // let a delayed one reach the cloud and change the final comparison.
        EXPECT_EQ(HttpClient::ActiveCount(), 0u) << id;
        Engine::RunFrames(5);
    }
    EXPECT_EQ(Node({}), before);
}
