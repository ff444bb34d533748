// The body scan in the real interactive scene: the voice pauses at 57.5 s and asks where it
// hurts, its later steps wait for the answer, the named pain shows on its label, the scanner
// passes, and the six videos follow with their voice tracks.
#include <gtest/gtest.h>

#include "ExperienceFixture.h"
#include "experiences/PlatformSpeechRecognition.h"
#include "experiences/Space.h"
#include "platform/engine/Animator.h"
#include "platform/media/Microphone.h"
#include "platform/speech/SpeechModel.h"
#include "platform/speech/SpeechRecognizer.h"
#include "playback/AudioController.h"

namespace lv::test {
namespace {

class SpaceTest : public ExperienceTest {
protected:
    void SetUp() override {
        ExperienceTest::SetUp();
        if (IsSkipped()) return;
        // Voice track 0 is long enough to reach its last step (250 s); the others are short.
        const auto audio = _dir / "StaticData" / "Audio";
        // Video 1 outlasts its voice track's 20 s delay.
        const std::string cmd = "ffmpeg -v error -f lavfi -i sine=f=300:d=256 -ac 1 -q:a 9 '" + (audio / "scan0.mp3").string() +
                                "' && ffmpeg -v error -f lavfi -i color=c=gray:s=64x32:r=10:d=24 -c:v libx264 -pix_fmt yuv420p -f mp4 '" +
                                (audio / "long.mp3").string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::string videos, audios = R"({"Title": "Scan", "Hash": "scan0"})";
        for (int i = 0; i < 7; ++i)
            videos += std::string(i ? "," : "") + R"({"Title": "Video )" + std::to_string(i) + R"(", "Hash": ")" + (i == 1 ? "long" : "sky") + "\"}";
        for (int i = 1; i < 5; ++i) {
            std::filesystem::copy_file(audio / "voice.mp3", audio / ("scan" + std::to_string(i) + ".mp3"));
            audios += R"(,{"Title": "Voice )" + std::to_string(i) + R"(", "Hash": "scan)" + std::to_string(i) + "\"}";
        }
        std::ofstream(_dir / "StaticData" / "out.json") << R"({
          "AudioDict": {"tones": {"Title": "Tones", "Hash": "tones", "Url": "https://example.invalid/tones"}},
          "InteractiveDict": {"space": {"Title": "Body Scan", "Hash": "space", "CommonAudios": ["tones"],
            "Videos": [)" + videos + R"(], "Audios": [)" + audios + "]}}}";
        SpeechModel::SetDomainDir(LV_SOURCE_DIR "/assets/speech");
        Microphone::SetPermission(true);
        Microphone::SetHeadlessInput(nullptr);
    }
    void TearDown() override {
        Microphone::End();
        ExperienceTest::TearDown();
    }
    static lv::Space* Scan() { return dynamic_cast<lv::Space*>(Experience()); }
    static double VoiceAt() { return Channel(0).CurrentTimeMs() / 1000; }
    static bool LabelShown() { return Scan()->_chapterOne.Pain->GetObject()->Parent()->ActiveInHierarchy(); }
    static bool ScannerShown() { return Scan()->_chapterOne.Scanner->GetObject()->ActiveInHierarchy(); }
};

TEST_F(SpaceTest, TheVoiceWaitsForTheNamedPainThenTheScanAndTheVideosFollow) {
    BootInteractive();
    Start("space");
    ASSERT_TRUE(Scan());
    EXPECT_TRUE(Scan()->_chapterOne.MainObject->ActiveInHierarchy());
    EXPECT_TRUE(Video().CurrentPlayer().IsLooping()) << "the backdrop loops";
    ASSERT_TRUE(Engine::RunUntil([] { return SpeechRecognition::Instance && SpeechRecognition::Instance->IsRecording(); }, 120))
        << "the voice asks at 57.5 s";
    EXPECT_NEAR(VoiceAt(), lv::Space::AskAt, 0.5);
    EXPECT_FALSE(LabelShown());
    // Nobody has answered yet: the voice and its later steps wait (the 25 s time-out aside).
    Engine::RunFor(10);
    EXPECT_NEAR(VoiceAt(), lv::Space::AskAt, 0.5);
    EXPECT_FALSE(ScannerShown());

    SpeechResult said;
    said.alternatives = {{"my lower back", 0.9f}};
    SpeechRecognizer::Instance().RecognitionSuccess.Invoke(RecognitionResult{{said}}, 1);
    EXPECT_EQ(Scan()->_chapterOne.Pain->GetText(), "my lower back");
    EXPECT_TRUE(LabelShown());
    EXPECT_FALSE(SpeechRecognition::Instance->IsRecording());
    ASSERT_TRUE(Engine::RunUntil([] { return ScannerShown(); }, 120));
    EXPECT_FALSE(LabelShown());
    EXPECT_NEAR(VoiceAt(), lv::Space::ScanAt, 0.5);
    ASSERT_TRUE(Engine::RunUntil([] { return Scan()->_chapterOne.Scanner->CurrentClip() == "Release"; }, 120));
    ASSERT_TRUE(Engine::RunUntil([] { return !ScannerShown(); }, 120));
    ASSERT_TRUE(Engine::RunUntil([] { return Scan()->SelectedIndex() == 1; }, 30)) << "3 s after the scan";
    EXPECT_FALSE(Scan()->_chapterOne.MainObject->ActiveInHierarchy());
    EXPECT_FALSE(Video().CurrentPlayer().IsLooping());
    // Chapter 2's voice track comes 20 s after its start, on the app clock.
    Engine::RunFor(19);
    EXPECT_NE(FileOf(Channel(0)), "scan1");
    ASSERT_TRUE(Engine::RunUntil([] { return FileOf(Channel(0)) == "scan1" && Playing(Channel(0)); }, 30));
}

TEST_F(SpaceTest, SkippingAheadWhileItListensStopsTheRecordingAndItsAnswer) {
    BootInteractive();
    Start("space");
    ASSERT_TRUE(Engine::RunUntil([] { return SpeechRecognition::Instance && SpeechRecognition::Instance->IsRecording(); }, 120));
    Scan()->NextChapter(false);
    EXPECT_FALSE(SpeechRecognition::Instance->IsRecording());
    EXPECT_EQ(Scan()->SelectedIndex(), 1);
    // A delayed step of a chapter left behind does not play into the next one.
    Engine::RunFor(5);
    Scan()->NextChapter(false);
    Engine::RunFor(16);
    EXPECT_NE(FileOf(Channel(0)), "scan1");
}

}  // namespace
}  // namespace lv::test
