/*
 * Checks how User and Device records pass to and from JSON: which defaults stand in for missing
 * keys, which forms of an enumeration are accepted, and what is written back. Most tests read a
 * short text or write a filled record and compare members. FullDevice supplies the record for both
 * clone and key checks, so a new Device member has to be set there too.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/User.h"
#include "platform/json/Json.h"

using lv::FbDatabase::User;
using lv::json::Read;
using lv::json::Write;

TEST(User, NameIsDisplayNameUnlessEmpty) {
    struct Case {
        std::optional<std::string> displayName, email;
        std::string name;
    };
    // An empty display name counts as missing, and the email takes its place. With neither, the
    // name is empty text, so callers need no check for absence.
    const Case cases[] = {
        {"Ann", "ann@example.com", "Ann"},
        {"", "ann@example.com", "ann@example.com"},
        {std::nullopt, "ann@example.com", "ann@example.com"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        User u;
        u.displayName = c.displayName;
        u.email = c.email;
        EXPECT_EQ(u.Name(), c.name);
    }
}

TEST(User, PlaylistMissingIsEmptyButNullStaysNull) {
    auto missing = Read<User>(R"({"localId":"u1","email":"a@b.c"})");
    ASSERT_TRUE(missing);
    // A missing key leaves the member at its default, an empty list, while an explicit null clears
    // it. Code that uses the playlist must therefore test it before looking inside.
    ASSERT_TRUE(missing->AudioPlaylist);
    EXPECT_TRUE(missing->AudioPlaylist->empty());
    ASSERT_TRUE(missing->activeDevices && missing->ContentGroupIds);
    EXPECT_TRUE(missing->activeDevices->empty());

    auto null = Read<User>(R"({"localId":"u1","AudioPlaylist":null})");
    ASSERT_TRUE(null);
    EXPECT_FALSE(null->AudioPlaylist);

    auto listed = Read<User>(R"({"localId":"u1","AudioPlaylist":["x","y","x"]})");
    ASSERT_TRUE(listed);
    // Reading keeps the repeated x. Repeats are not removed at this level.
    EXPECT_EQ(listed->AudioPlaylist, (std::vector<std::string>{"x", "y", "x"}));
}

TEST(User, ReadsTheSignInAnswer) {
    auto u = Read<User>(R"({"kind":"identitytoolkit#VerifyPasswordResponse","localId":"abc",
        "email":"ann@example.com","displayName":"","idToken":"t1","registered":true,
        "refreshToken":"r1","expiresIn":"3600"})");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->localId, "abc");
    EXPECT_EQ(u->idToken, "t1");
    EXPECT_EQ(u->refreshToken, "r1");
    // The lifetime arrives and is kept as text, not as a number.
    EXPECT_EQ(u->expiresIn, "3600");
    EXPECT_EQ(u->Name(), "ann@example.com");
}

TEST(User, DatabaseRecordWithDevices) {
    auto u = Read<User>(R"({"localId":"abc","email":"e","ContentGroupIds":{"g":"1"},
        "activeDevices":{"d2":{"deviceId":"d2","contentCategory":3},"d1":{"deviceId":"d1","lastAction":"fromWeb"}}})");
    ASSERT_TRUE(u && u->activeDevices);
    ASSERT_EQ(u->activeDevices->size(), 2u);
    // The map keeps the order of the file; sorted keys would put d1 first.
    EXPECT_EQ(u->activeDevices->begin()->first, "d2");
    // The record gives this enumeration as the number 3 and the next one by name, and both forms
    // are accepted.
    EXPECT_EQ(u->activeDevices->at("d2").contentCategory, lv::Content_Categories::idle);
    EXPECT_EQ(u->activeDevices->at("d1").lastAction, lv::Actions::fromWeb);
    EXPECT_EQ(u->ContentGroupIds->at("g"), "1");
    auto again = Read<User>(Write(*u));
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *u);
}

namespace {

// Every member gets a value that differs from a new device, except TherapeuticAudioKey, which
// stays absent. The clone test depends on this to notice a member that is lost.
lv::Device FullDevice() {
    lv::Device d;
    d.deviceId = "dev-1";
    d.nickname = "Room 4";
    d.batteryLevel = 0.85f;
    d.contentCategory = lv::Content_Categories::interactive;
    d.clientLastConection = 45296.5;
    d.lastAction = lv::Actions::fromClient;
    d.TherapeuticVideoKey = "v-lake";
    d.TherapeuticAudioKey = std::nullopt;
    d.therapeuticVideoSeekTime = 12000;
    d.InteractiveKey = "walk";
    d.genericAction = lv::GenericAction::escape;
    lv::Device earlier;
    earlier.contentCategory = lv::Content_Categories::idle;
    earlier.TherapeuticVideoKey = "v-forest";
    d.ActivityLogs->push_back(lv::ActivityLog{"2026-12-23T05:00:00Z", earlier});
    // An entry with neither time nor device must survive copying as well.
    d.ActivityLogs->push_back(lv::ActivityLog{std::nullopt, std::nullopt});
    return d;
}

}  // namespace

TEST(Device, CloneKeepsEveryMemberWithTheActivityLog) {
    const lv::Device d = FullDevice();
    lv::Device copy = lv::Clone(d);
    EXPECT_EQ(copy, d);
    ASSERT_EQ(copy.ActivityLogs->size(), 2u);
    ASSERT_TRUE((*copy.ActivityLogs)[0].Device);
    EXPECT_EQ((*copy.ActivityLogs)[0].Device->TherapeuticVideoKey, "v-forest");
    copy.ActivityLogs->clear();  // a deep copy: the original keeps its log
    EXPECT_EQ(d.ActivityLogs->size(), 2u);

    // Each member differs from a new device, so a member the JSON form dropped would show.
    const std::string written = Write(d);
    const std::string fresh = Write(lv::Device{});
    const auto a = nlohmann::json::parse(written), b = nlohmann::json::parse(fresh);
    // The loop takes its keys from the new device, and at() throws if the full one lacks a key, so
    // a missing key fails the test as surely as an unchanged value.
    for (const auto& [key, value] : b.items()) {
        if (key == "TherapeuticAudioKey") continue;  // left absent on purpose
        EXPECT_NE(a.at(key), value) << key;
    }
}

TEST(Device, JsonKeysAndEnumerationsAsStored) {
    const auto j = nlohmann::json::parse(Write(FullDevice()));
    EXPECT_EQ(j.at("clientLastConection"), 45296.5);
    EXPECT_EQ(j.at("contentCategory"), 1);
    EXPECT_EQ(j.at("lastAction"), 2);
    EXPECT_EQ(j.at("genericAction"), 2);
    // The member is a float, and 0.85f widened to double is about 0.8500000238. The check passes
    // only if the short form 0.85 is written.
    EXPECT_EQ(j.at("batteryLevel"), 0.85);
    EXPECT_TRUE(j.at("TherapeuticAudioKey").is_null());
    EXPECT_EQ(j.at("ActivityLogs")[0].at("Device").at("contentCategory"), 3);
    // An absent member is written as null and not left out, so TherapeuticAudioKey counts among
    // the twelve keys.
    EXPECT_EQ(j.size(), 12u);

    // "Click" stands for click, so names are matched without regard to case.
    auto named = Read<lv::Device>(R"({"contentCategory":"warning","genericAction":"Click","lastAction":0})");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->contentCategory, lv::Content_Categories::warning);
    EXPECT_EQ(named->genericAction, lv::GenericAction::click);
    ASSERT_TRUE(named->ActivityLogs);  // a new device's log is empty, not absent
    EXPECT_TRUE(named->ActivityLogs->empty());
}
