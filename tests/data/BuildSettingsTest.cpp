/*
 * Checks how build settings are loaded from a JSON file and how service addresses are made from
 * them. Settings, endpoints, the selected brand and LocalMetadata::FileStorage are shared by the
 * whole program, so the fixture resets or restores them around each test. A test loads a file,
 * then reads the outcome through BuildSettings::Current or Endpoint. The users' database reference
 * is kept once made, so brand and settings have to be in place before it is first asked for.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "data/Brand.h"
#include "data/BuildSettings.h"
#include "data/Endpoint.h"
#include "data/LocalMetadata.h"
#include "platform/engine/Engine.h"
#include "platform/fs/TempDir.h"

using namespace lv;

namespace {

class BuildSettingsTest : public ::testing::Test {
protected:
    lv::test::TempDir dir;
    // Initialized when the fixture is built, before a test can load a file that replaces the
    // value.
    std::string savedStorage = LocalMetadata::FileStorage;
    void SetUp() override { BuildSettings::Reset(); Endpoint::Reset(); }
    void TearDown() override {
        BuildSettings::Reset();
        Endpoint::Reset();
        Brand::Select({});
        LocalMetadata::FileStorage = savedStorage;
    }
    // Every call overwrites the same file, so a text has to be loaded before the next one is
    // written.
    std::filesystem::path Write(const std::string& text) {
        const auto path = dir / "build.json";
        std::ofstream(path, std::ios::trunc) << text;
        return path;
    }
};

}  // namespace

TEST_F(BuildSettingsTest, ThePackagedFileNamesTheRealServices) {
    std::string error;
    ASSERT_TRUE(BuildSettings::Load(std::string(LV_SOURCE_DIR) + "/assets/settings/build.json", &error)) << error;
    const auto& s = BuildSettings::Current();
    EXPECT_EQ(s.FirebaseUrl, "https://{0}.firebaseio.com");
    EXPECT_EQ(s.IdentityUrl, "https://www.googleapis.com");
    EXPECT_EQ(s.SecureTokenUrl, "https://securetoken.googleapis.com");
    // Only its presence is checked, so the project can change without touching this test.
    EXPECT_FALSE(s.ContentProjectId.empty());
    // The project id takes the place of {0} in FirebaseUrl.
    EXPECT_EQ(s.DatabaseHost("p1"), "https://p1.firebaseio.com");
    EXPECT_EQ(s.ContentServerBroadcast, "255.255.255.255");
    EXPECT_EQ(s.ContentServerDiscoveryPort, 14434);
    EXPECT_EQ(s.ContentServerDataPort, 14435);
}

TEST_F(BuildSettingsTest, AFileOverridesWhatItNamesAndKeepsTheRest) {
    ASSERT_TRUE(BuildSettings::Load(Write(R"({"FirebaseUrl": "http://127.0.0.1:9000/{0}", "IdentityUrl": "http://127.0.0.1:9000/",
                                              "FileStorage": "http://localhost:9000/files/"})")));
    const auto& s = BuildSettings::Current();
    EXPECT_EQ(s.DatabaseHost("demo"), "http://127.0.0.1:9000/demo");
    // The closing slash is removed, so that paths can be appended. FileStorage below keeps its
    // slash and goes to LocalMetadata instead of the settings.
    EXPECT_EQ(s.IdentityUrl, "http://127.0.0.1:9000");
    EXPECT_EQ(s.SecureTokenUrl, "https://securetoken.googleapis.com");
    EXPECT_EQ(LocalMetadata::FileStorage, "http://localhost:9000/files/");
}

// Each text has one thing wrong. Plain http is accepted for this machine only, and
// 127.0.0.1.example.com merely starts like a loopback address. 65536 is one above the highest port
// number.
TEST_F(BuildSettingsTest, UnusableFilesAreRefusedAndChangeNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"not JSON", "{"},
        {"not an object", "[1]"},
        {"wrong type", R"({"FirebaseUrl": 5})"},
        {"no project placeholder", R"({"FirebaseUrl": "https://db.example.com"})"},
        {"plain http to a real host", R"({"IdentityUrl": "http://identity.example.com"})"},
        {"plain http to a look-alike", R"({"FirebaseUrl": "http://127.0.0.1.example.com/{0}"})"},
        {"another scheme", R"({"SecureTokenUrl": "ftp://127.0.0.1"})"},
        {"no host", R"({"IdentityUrl": "https://"})"},
        {"credentials in the address", R"({"IdentityUrl": "https://user@www.googleapis.com"})"},
        {"empty content project", R"({"ContentProjectId": ""})"},
        {"broadcast to a name", R"({"ContentServerBroadcast": "broadcast.local"})"},
        {"broadcast to half an address", R"({"ContentServerBroadcast": "127.255"})"},
        {"no discovery port", R"({"ContentServerDiscoveryPort": 0})"},
        {"data port too big", R"({"ContentServerDataPort": 65536})"},
    };
    for (const auto& [name, text] : cases) {
        std::string error;
        EXPECT_FALSE(BuildSettings::Load(Write(text), &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        // There is no reset between cases, so a value that slipped in from a refused file would
        // still show in the later rounds.
        EXPECT_EQ(BuildSettings::Current().IdentityUrl, "https://www.googleapis.com") << name;
        EXPECT_EQ(BuildSettings::Current().FirebaseUrl, "https://{0}.firebaseio.com") << name;
    }
    std::string error;
    EXPECT_FALSE(BuildSettings::Load(dir / "missing.json", &error));
    EXPECT_NE(error.find("missing.json"), std::string::npos);
}

TEST_F(BuildSettingsTest, EndpointAddressesCarryTheBrandsKeyEscaped) {
    Brand brand;
    brand.FirebaseProjectID = "brand-proj";
    // Holds the two characters that would break a query: left as they are, "&" would start another
    // parameter. Escaped, the key reads k%26y%3D1.
    brand.FirebaseWebApiKey = "k&y=1";
    Brand::Select(brand);
    ASSERT_TRUE(BuildSettings::Load(Write(R"({"IdentityUrl": "http://127.0.0.1:7", "SecureTokenUrl": "http://127.0.0.1:8",
                                              "FirebaseUrl": "http://127.0.0.1:9/{0}", "ContentProjectId": "content"})")));
    EXPECT_EQ(Endpoint::LoginUrl(), "http://127.0.0.1:7/identitytoolkit/v3/relyingparty/verifyPassword?key=k%26y%3D1");
    EXPECT_EQ(Endpoint::ResetPasswordUrl(), "http://127.0.0.1:7/identitytoolkit/v3/relyingparty/getOobConfirmationCode?key=k%26y%3D1");
    EXPECT_EQ(Endpoint::RegisterURL(), "http://127.0.0.1:7/identitytoolkit/v3/relyingparty/signupNewUser?key=k%26y%3D1");
    EXPECT_EQ(Endpoint::TokenUrl(), "http://127.0.0.1:8/v1/token?key=k%26y%3D1");
    // Users live in the brand's own project and the catalogue in the one named by
    // ContentProjectId. Both go through the same {0} pattern, and each Child adds a path step
    // before the final .json.
    EXPECT_EQ(Endpoint::UsersFirebase().Child("user_database").Child("u1").Url(), "http://127.0.0.1:9/brand-proj/user_database/u1/.json");
    EXPECT_EQ(Endpoint::ContentFirebase().Child("Experiences").Url(), "http://127.0.0.1:9/content/Experiences/.json");

    // Made once: a later brand change does not move the reference within the run.
    brand.FirebaseProjectID = "other";
    Brand::Select(brand);
    EXPECT_EQ(Endpoint::UsersFirebase().Url(), "http://127.0.0.1:9/brand-proj/.json");

    // A project name becomes part of an address, so one that would add a path step, start a query,
    // climb a level or leave the place empty gives an invalid reference.
    for (const char* bad : {"a/b", "x?y", "..", ""}) EXPECT_FALSE(Endpoint::ProjectRoot(bad).IsValid()) << bad;
    Engine::Reset();
}
