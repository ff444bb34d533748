/*
 * Checks yes/no settings kept as integers in the settings store, and copies of objects made
 * through their JSON form. The store is shared state behind static calls, so the fixture opens it
 * on a folder of its own and closes it before deleting that folder. The copied types list their
 * fields in Members; a field left out of that list comes back with its default value.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings/Settings.h"
#include "shell/Common.h"
#include "shell/GenericExtensions.h"

using namespace lv;
namespace fs = std::filesystem;

namespace {
class BoolSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lv_shell_settings_" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left; old values would
        // break the checks for absent settings.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(Settings::Open(dir / "settings.db"));
    }
    void TearDown() override {
        Settings::Close();
        fs::remove_all(dir);
    }
    fs::path dir;
};
}  // namespace

TEST_F(BoolSettingTest, StoredAsOneOrZeroAndAbsentUntilSet) {
    // Without a default the answer is optional, so "not set" stays distinct from a stored no. With
    // a default, that value fills the gap.
    EXPECT_EQ(Common::GetBoolSetting("DontShowLayingDownPopup"), std::nullopt);
    EXPECT_TRUE(Common::GetBoolSetting("DontShowLayingDownPopup", true));
    EXPECT_FALSE(Common::GetBoolSetting("DontShowLayingDownPopup", false));

    Common::SetBoolSetting("DontShowLayingDownPopup", true);
    // The fallback of -1 tells a missing entry apart from a stored 0.
    EXPECT_EQ(Settings::GetInt("DontShowLayingDownPopup", -1), 1);
    EXPECT_EQ(Common::GetBoolSetting("DontShowLayingDownPopup"), true);
    Common::SetBoolSetting("DontShowLayingDownPopup", false);
    EXPECT_EQ(Settings::GetInt("DontShowLayingDownPopup", -1), 0);
    EXPECT_EQ(Common::GetBoolSetting("DontShowLayingDownPopup"), false);
    EXPECT_FALSE(Common::GetBoolSetting("DontShowLayingDownPopup", true));  // stored beats the default

    Settings::SetInt("Other", 7);  // any integer but 0 reads as yes
    EXPECT_EQ(Common::GetBoolSetting("Other"), true);

    // Kept on disk: a reopened store answers the same.
    Common::SetBoolSetting("Flag", true);
    Settings::Close();
    ASSERT_TRUE(Settings::Open(dir / "settings.db"));
    EXPECT_EQ(Common::GetBoolSetting("Flag"), true);
}

namespace {
enum class Kind { Video = 0, Audio = 1 };
struct Part {
    std::string Name;
    std::optional<std::vector<int>> Values;
    bool operator==(const Part&) const = default;
    // Hands each field to the visitor together with its JSON name. A new field must be listed here
    // to be copied, and it needs a name of its own.
    template <class V> void Members(V& v) {
        v("Name", Name);
        v("Values", Values);
    }
};
struct Device {
    std::string id;
    Kind kind = Kind::Video;
    std::optional<std::string> label;
    std::vector<Part> parts;
    std::map<std::string, Part> named;
    int notInJson = 0;  // outside the JSON form: not copied
    template <class V> void Members(V& v) {
        v("id", id);
        v("kind", kind);
        v("label", label);
        v("parts", parts);
        v("named", named);
    }
};
}  // namespace

TEST(Clone, CopiesWhatTheJsonFormCarries) {
    Device d;
    d.id = "dev-1";
    d.kind = Kind::Audio;
    // Part "b" has no list at all, while "nx" below has an empty one. The two must come back
    // different.
    d.parts = {{"a", std::vector<int>{1, 2}}, {"b", std::nullopt}};
    d.named = {{"x", {"nx", std::vector<int>{}}}};
    d.notInJson = 42;

    Device c = Clone(d);
    EXPECT_EQ(c.id, "dev-1");
    EXPECT_EQ(c.kind, Kind::Audio);
    EXPECT_EQ(c.label, std::nullopt);
    EXPECT_EQ(c.parts, d.parts);
    ASSERT_TRUE(c.parts[0].Values.has_value());
    EXPECT_FALSE(c.parts[1].Values.has_value());  // absent stays absent, not empty
    ASSERT_EQ(c.named.count("x"), 1u);
    EXPECT_EQ(c.named.at("x"), d.named.at("x"));
    EXPECT_TRUE(c.named.at("x").Values.has_value());  // empty stays empty
    EXPECT_EQ(c.notInJson, 0);

    auto shared = std::make_shared<Device>(d);
    // Cloning a shared pointer makes a new object, not a second owner of the same one, so a change
    // to the copy does not reach the original. A null pointer clones to null.
    auto copy = Clone(shared);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shared);
    copy->parts[0].Name = "changed";
    EXPECT_EQ(shared->parts[0].Name, "a");
    EXPECT_EQ(Clone(std::shared_ptr<Device>{}), nullptr);
}
