#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/BuildSettings.h"
#include "data/Database.h"
#include "input/InputController.h"
#include "menus/SyncActions.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/fs/TempDir.h"
#include "platform/settings/Settings.h"
#include "remote/Sync.h"

namespace lv::test {
namespace {

namespace fs = std::filesystem;

// Sync on its own, with nobody signed in (so its cloud writes go nowhere): the answers of the
// polling loop are handed to it as the database would.
class SyncTest : public ::testing::Test {
protected:
    TempDir tmp;
    Sync* sync = nullptr;
    std::vector<std::string> done;  // actions carried out, in order

    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(1.f / 72.f);
        Paths::Reset();
        Paths::SetDataDir(tmp.Path() / "data");
        Switch(true);
        sync = Object::Create("App")->AddComponent<Sync>();
        Sync::OnWebAction.Add(HandlerKey::Of(nullptr, &done), [this] {
            done.push_back(std::string("content ") + Sync::CurrentDevice->TherapeuticVideoKey.value_or("-"));
        });
        Sync::OnWebGenericAction.Add(HandlerKey::Of(nullptr, &tmp), [this](GenericAction a) {
            done.push_back(a == GenericAction::escape ? "escape" : "click");
        });
    }
    void TearDown() override {
        Engine::Reset();
        BuildSettings::Reset();
        Paths::Reset();
        Sync::BatteryFile = "/sys/class/power_supply/battery/capacity";
    }
    static void Switch(bool on) {
        BuildSettings s;
        s.RemoteManagement = on;
        ASSERT_TRUE(BuildSettings::Use(s));
    }
    static Device Record(const std::string& video, Actions last = Actions::fromWeb,
                         GenericAction generic = GenericAction::idle) {
        Device d;
        d.deviceId = "dev1";
        d.nickname = "Headset";
        d.contentCategory = Content_Categories::therapeutic;
        d.TherapeuticVideoKey = video;
        d.TherapeuticAudioKey = "music-1";
        d.lastAction = last;
        d.genericAction = generic;
        return d;
    }
};

TEST_F(SyncTest, TheSwitchIsABuildSettingOffByDefault) {
    BuildSettings::Reset();
    EXPECT_TRUE(Sync::IsSyncUnavailable());
    // Off: an answer changes nothing and runs nothing; a push keeps nothing.
    sync->OnRecord(1, Record("v1"));
    sync->PushAction(Record("v2", Actions::none));
    EXPECT_FALSE(Sync::CurrentDevice);
    EXPECT_TRUE(done.empty());
    Switch(true);
    EXPECT_FALSE(Sync::IsSyncUnavailable());
}

TEST_F(SyncTest, AnActionRunsOnceAndIsClearedEvenWhenTwoPollsReturnIt) {
    // Polls 1 and 2 both went out before the write-back of the action that poll 1 carries.
    sync->OnRecord(1, Record("v1"));
    sync->OnRecord(2, Record("v1"));
    EXPECT_EQ(done, std::vector<std::string>{"content v1"});
    // The second answer is older than what this headset wrote back: the play stays logged
    // and the action cleared.
    ASSERT_TRUE(Sync::CurrentDevice);
    EXPECT_EQ(Sync::CurrentDevice->ActivityLogs->size(), 1u);
    EXPECT_EQ(Sync::CurrentDevice->lastAction, Actions::none);
    // Nobody is signed in, so the write-back never answers: after its time-out, a new action
    // in a later poll runs.
    Engine::RunFor(Sync::WriteBackTimeout + 1);
    sync->OnRecord(3, Record("v2"));
    EXPECT_EQ(done, (std::vector<std::string>{"content v1", "content v2"}));
}

TEST_F(SyncTest, AnOlderAnswerNeverOverwritesANewerOne) {
    sync->OnRecord(5, Record("newer", Actions::none));
    sync->OnRecord(4, Record("older", Actions::fromWeb));
    ASSERT_TRUE(Sync::CurrentDevice);
    EXPECT_EQ(Sync::CurrentDevice->TherapeuticVideoKey, "newer");
    EXPECT_TRUE(done.empty());
}

TEST_F(SyncTest, AGenericActionGoesFirstAndOnlyItRuns) {
    sync->OnRecord(1, Record("v1", Actions::fromWeb, GenericAction::escape));
    EXPECT_EQ(done, std::vector<std::string>{"escape"});
    ASSERT_TRUE(Sync::CurrentDevice);
    EXPECT_EQ(Sync::CurrentDevice->lastAction, Actions::none);
    EXPECT_EQ(Sync::CurrentDevice->genericAction, GenericAction::idle);
    EXPECT_EQ(Sync::CurrentDevice->contentCategory, Content_Categories::therapeutic);
    EXPECT_TRUE(Sync::CurrentDevice->ActivityLogs->empty());  // no play happened
}

TEST_F(SyncTest, TheActivityLogKeepsTheTenNewest) {
    Device d = Record("v");
    for (int i = 0; i < 10; ++i) {
        d.TherapeuticVideoKey = "v" + std::to_string(i);
        Sync::AddActivityLog(d);
    }
    ASSERT_EQ(d.ActivityLogs->size(), 10u);
    d.TherapeuticVideoKey = "v10";
    Sync::AddActivityLog(d);
    ASSERT_EQ(d.ActivityLogs->size(), 10u);
    EXPECT_EQ(d.ActivityLogs->front().Device->TherapeuticVideoKey, "v1");  // v0 went
    const ActivityLog& last = d.ActivityLogs->back();
    EXPECT_EQ(last.Device->TherapeuticVideoKey, "v10");
    EXPECT_FALSE(last.Date.value_or("").empty());
    // The entry's device is a reduced copy: no log of its own, the content it showed.
    EXPECT_FALSE(last.Device->ActivityLogs);
    EXPECT_EQ(last.Device->deviceId, "dev1");
    EXPECT_EQ(last.Device->TherapeuticAudioKey, "music-1");
}

TEST_F(SyncTest, TheBatteryLevelIsTheFilesNumberOrZero) {
    const fs::path file = tmp.Path() / "capacity";
    const struct {
        const char* content;
        int level;
    } cases[] = {{"87\n", 87}, {"100", 100}, {"", 0}, {"full\n", 0}, {"12abc", 0}, {"99999999999", 0}};
    Sync::BatteryFile = file.string();
    for (const auto& c : cases) {
        std::ofstream(file) << c.content;
        EXPECT_EQ(Sync::GetBatteryLevel(), c.level) << c.content;
    }
    Sync::BatteryFile = (tmp.Path() / "none").string();  // a desktop has no battery file
    EXPECT_EQ(Sync::GetBatteryLevel(), 0);
}

TEST_F(SyncTest, TheDeviceIdIsMadeOnceAndKept) {
    Settings::Open(tmp.Path() / "settings.db");
    const std::string id = Sync::ThisDeviceId();
    EXPECT_EQ(id.size(), 16u);
    EXPECT_EQ(Sync::ThisDeviceId(), id);
    // A stored value that could not be a key of its own is replaced.
    Settings::SetString(Sync::DeviceIdKey, "../x");
    EXPECT_NE(Sync::ThisDeviceId(), "../x");
}

}  // namespace
}  // namespace lv::test

namespace lv::test {
namespace {

// The actions as the screens carry them out, over a catalogue of the test's own.
TEST_F(SyncTest, AnActionNamingNoCatalogueItemDoesNothingAndIsLogged) {
    Paths::SetMediaDir(tmp.Path() / "media");
    fs::create_directories(fs::path(Database::CataloguePath()).parent_path());
    std::ofstream(Database::CataloguePath())
        << R"({"VideoDict": {"dawn": {"Title": "Dawn"}}, "InteractiveDict": {"walk": {"Title": "Walk"}}})";
    Object::Create("Screens")->AddComponent<SyncActions>();
    const std::string scene = SceneManager::GetActiveScene().name;
    const struct {
        Content_Categories category;
        const char* video;
        const char* interactive;
        const char* logged;
    } cases[] = {{Content_Categories::therapeutic, "no-such-video", nullptr, "no video \"no-such-video\""},
                 {Content_Categories::therapeutic, "../../etc/passwd", nullptr, "no video \"../../etc/passwd\""},
                 {Content_Categories::interactive, nullptr, "no-such-walk", "no interactive experience \"no-such-walk\""}};
    for (const auto& c : cases) {
        LogCapture log;
        Device d = Record(c.video ? c.video : "-");
        d.contentCategory = c.category;
        if (c.interactive) d.InteractiveKey = c.interactive;
        Sync::CurrentDevice = d;
        Sync::OnWebAction.Invoke();
        ASSERT_TRUE(Engine::RunUntil([&] { return log.Contains(c.logged); }, 10)) << log.All();
        EXPECT_EQ(SceneManager::GetActiveScene().name, scene);
    }
}

}  // namespace
}  // namespace lv::test

namespace lv::test {
namespace {

TEST_F(SyncTest, ARemoteClickIsAClickOfTheInput) {
    auto* input = Object::Create("Input")->AddComponent<InputController>();
    int clicks = 0;
    InputController::OnClick.Add(HandlerKey::Of(nullptr, &clicks), [&] { ++clicks; });
    Sync::OnWebGenericAction.Invoke(GenericAction::click);
    Sync::OnWebGenericAction.Invoke(GenericAction::escape);  // escape is the screens' (back to the menu)
    EXPECT_EQ(clicks, 1);
    input->SetEnabled(false);
    Sync::OnWebGenericAction.Invoke(GenericAction::click);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace lv::test
