#pragma once
// The sign-in service and the user's cloud data against lumivale-devcloud on loopback:
// accounts alice (with a database record) and bob (without one), a clock the test can move
// so tokens expire, and the app's build settings pointing at the stand-in.
#include <atomic>
#include <memory>

#include "data/Analytics.h"
#include "data/DatabaseFixture.h"
#include "devcloud/DevCloud.h"
#include "platform/http/LoopbackServer.h"

namespace lv::test {

class SignInFixture : public DatabaseFixture {
protected:
    static constexpr const char* kProject = "proj";
    static constexpr const char* kAlicePassword = "alice-secret-1";
    static constexpr const char* kBobPassword = "bob-secret-1";

    std::atomic<std::int64_t> now{1'800'000'000};
    std::unique_ptr<devcloud::DevCloud> cloud;
    // The stand-in's routes on a server that closes each connection after one request and
    // is known to listen before the test starts, so stopping it is immediate.
    std::unique_ptr<LoopbackServer> server;
    devcloud::Account alice, bob;

    int logins = 0;
    std::vector<AnalyticsEvent> events;
    std::vector<bool> offline;  // every OnOfflineMode
    int introDone = 0;

    void SetUp() override {
        DatabaseFixture::SetUp();
        devcloud::DevCloudOptions options;
        options.dataDir = dir / "cloud";
        options.apiKeys = {"test-key"};
        options.hashStrength = devcloud::HashStrength::Minimal;
        options.clock = [this] { return now.load(); };
        cloud = std::make_unique<devcloud::DevCloud>(options);
        alice = cloud->Users().Add("alice@example.com", kAlicePassword, "Alice");
        bob = cloud->Users().Add("bob@example.com", kBobPassword, "");
        cloud->EnsureUserRecord(kProject, alice);
        server = std::make_unique<LoopbackServer>();
        cloud->Mount(server->server);
        ASSERT_TRUE(server->Start());
        PointAt(server->Url(""));
        Hook();
    }

    void TearDown() override {
        DatabaseFixture::TearDown();
        if (server) server->Stop();
    }

    static void PointAt(const std::string& base) {
        BuildSettings s;
        s.ContentProjectId = "content";
        s.FirebaseUrl = base + "/{0}";
        s.IdentityUrl = base;
        s.SecureTokenUrl = base;
        std::string error;
        ASSERT_TRUE(BuildSettings::Use(s, &error)) << error;
        Endpoint::Reset();
    }

    void Hook() {
        Auth::OnUserLogin.Add(HandlerKey::Of(this), [this] { ++logins; });
        Auth::OnOfflineMode.Add(HandlerKey::Of(this), [this](bool v) { offline.push_back(v); });
        Auth::OnUserLogout.Add(HandlerKey::Of(this), [this] { ++introDone; });
        Analytics::Sink = [this](const AnalyticsEvent& e) { events.push_back(e); };
    }

    // A fresh run of the app on the same folders: nothing of the last run in memory.
    void Restart() {
        HttpClient::AbortAll();
        Engine::Reset();
        Settings::Close();
        SelectBrand("demo", kProject, "test-key");  // the new run's brand manager publishes it
        Object* app = Object::Create("App");
        app->DontDestroyOnLoad();
        auth = app->AddComponent<Auth>();
        logins = 0;
        events.clear();
        offline.clear();
        Hook();
    }

    Auth::Error LogIn(const std::string& email, const std::string& pass, bool remember = false) {
        std::optional<Auth::Error> result;
        auth->LogIn(email, pass, remember, [&](Auth::Error e) { result = e; });
        EXPECT_TRUE(Engine::RunUntil([&] { return result.has_value(); }, 20)) << "sign-in did not finish";
        return result.value_or(Auth::Error::Other);
    }

    Auth::Error AutoLogIn() {
        std::optional<Auth::Error> result;
        auth->TryAutoLogin([&](Auth::Error e) { result = e; });
        EXPECT_TRUE(Engine::RunUntil([&] { return result.has_value(); }, 40)) << "automatic sign-in did not finish";
        return result.value_or(Auth::Error::None);
    }

    nlohmann::json Node(const std::vector<std::string>& keys) const { return cloud->Store().Get(kProject, keys); }
    nlohmann::json AliceNode(std::vector<std::string> keys = {}) const {
        keys.insert(keys.begin(), {"user_database", alice.localId});
        return Node(keys);
    }
    void SetNode(const std::vector<std::string>& keys, const nlohmann::json& value) {
        ASSERT_FALSE(cloud->Store().Set(kProject, keys, value).has_value());
    }

    // Runs frames until no request is in flight.
    static bool Settle(double seconds = 20) {
        return Engine::RunUntil([] { return HttpClient::ActiveCount() == 0; }, seconds);
    }
};

}  // namespace lv::test
