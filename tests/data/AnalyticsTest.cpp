// The product events: names, parameters in order, content parameters with absent values,
// and the common brand and editor parameters.
#include <gtest/gtest.h>

#include <vector>

#include "data/Analytics.h"
#include "data/Audio.h"
#include "data/Brand.h"
#include "data/LocalMetadata.h"
#include "data/Video.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

using namespace lv;

namespace {

using Param = std::pair<std::string, std::string>;  // key, text ("<absent>") or "true"/"false"

// A flag takes precedence over text, and a parameter with neither gets "<absent>", which keeps it
// apart from an empty string. Text "true" and a true flag look the same here, so the test checks
// the type of a value separately.
std::vector<Param> Flat(const AnalyticsEvent& e) {
    std::vector<Param> out;
    for (const auto& p : e.parameters)
        out.emplace_back(p.key, p.flag ? (*p.flag ? "true" : "false") : p.text.value_or("<absent>"));
    return out;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Brand brand;
        brand.BrandId = "serene";
        Brand::Select(brand);
        // Each event is copied in the order it is sent, so the whole list can be compared after
        // the calls.
        Analytics::Sink = [this](const AnalyticsEvent& e) { events.push_back(e); };
    }
    void TearDown() override { Engine::Reset(); }
    std::vector<AnalyticsEvent> events;
};

TEST_F(AnalyticsTest, EachEventCarriesItsParametersInOrderThenBrandAndEditor) {
    FbDatabase::Video video;
    video.Id = "v1";
    video.Title = "Forest";
    FbDatabase::Audio music;
    music.Id = "a1";
    music.Title = "Rain";

    Analytics::OnAuth("a@example.com");
    Analytics::OnLogIn("a@example.com");
    Analytics::OnGuestAccess();
    Analytics::OnScenicPlay(&video, &music, nullptr);
    // A null guide and the NoGuide item are different cases: null sends both parameters without a
    // value, while NoGuide sends its own id and title, "@noguide" and "None".
    Analytics::OnScenicPlay(&video, &music, &LocalMetadata::NoGuide());
    Analytics::OnInteractivePlay(&video, nullptr);
    // Switched on just before the last call, so only AUDIO_PLAY carries "true": the value is taken
    // when an event is sent.
    Analytics::Editor = true;
    Analytics::OnAudioPlay(&music);

    const Param brand{"brand", "serene"}, device{"editor", "false"}, editor{"editor", "true"};
    const std::vector<std::pair<std::string, std::vector<Param>>> expected = {
        {"AUTH", {{"email", "a@example.com"}, brand, device}},
        {"LOG_IN", {{"email", "a@example.com"}, brand, device}},
        {"GUEST_LOG_IN", {brand, device}},
        {"SCENIC_PLAY", {{"video", "v1"}, {"video_title", "Forest"}, {"audio", "a1"}, {"audio_title", "Rain"},
                         {"meditation", "<absent>"}, {"meditation_title", "<absent>"}, brand, device}},
        {"SCENIC_PLAY", {{"video", "v1"}, {"video_title", "Forest"}, {"audio", "a1"}, {"audio_title", "Rain"},
                         {"meditation", "@noguide"}, {"meditation_title", "None"}, brand, device}},
        {"INTERACTIVE_PLAY", {{"interactive", "v1"}, {"interactive_title", "Forest"}, {"audio", "<absent>"},
                              {"audio_title", "<absent>"}, brand, device}},
        {"AUDIO_PLAY", {{"audio", "a1"}, {"audio_title", "Rain"}, brand, editor}},
    };
    // Has to stop the test on a mismatch, because the loop indexes events by the expected count.
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].name, expected[i].first) << i;
        EXPECT_EQ(Flat(events[i]), expected[i].second) << expected[i].first;
    }
    // The editor value is a bool parameter, the others text.
    EXPECT_TRUE(events[0].parameters.back().flag.has_value());
    // The email comes first and the editor value last, which is why front and back pick out one of
    // each type.
    EXPECT_FALSE(events[0].parameters.front().flag.has_value());
}

}  // namespace
