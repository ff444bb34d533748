// The fire pit in the real interactive scene: the walk with its timed tracks, the book
// ritual step by step (clicks, recordings, the page that flies), the closing video and the
// way back to the menu. Its voice tracks are copies of one sound under their own names, so
// a test can tell which one plays.
#include <gtest/gtest.h>

#include "ExperienceFixture.h"
#include "experiences/BookObject.h"
#include "experiences/FirePit.h"
#include "experiences/PlatformSpeechRecognition.h"
#include "platform/engine/Animator.h"
#include "platform/media/Microphone.h"
#include "platform/speech/SpeechModel.h"
#include "platform/speech/SpeechRecognizer.h"
#include "platform/widgets/PageBook.h"
#include "platform/xr/XrDevice.h"
#include "playback/AudioController.h"

namespace lv::test {
namespace {

class FirePitTest : public ExperienceTest {
protected:
    void SetUp() override {
        ExperienceTest::SetUp();
        if (IsSkipped()) return;
        std::string audios;
        for (int i = 0; i < 14; ++i) {
            const std::string hash = "fp" + std::to_string(i);
            std::filesystem::copy_file(_dir / "StaticData" / "Audio" / "voice.mp3", _dir / "StaticData" / "Audio" / (hash + ".mp3"));
            audios += std::string(i ? "," : "") + R"({"Title": "Voice )" + std::to_string(i) + R"(", "Hash": ")" + hash + "\"}";
        }
        std::ofstream(_dir / "StaticData" / "out.json") << R"({
          "AudioDict": {"tones": {"Title": "Tones", "Hash": "tones", "Url": "https://example.invalid/tones"}},
          "InteractiveDict": {
            "firepit": {"Title": "Fire Pit", "Hash": "firepit", "CommonAudios": ["tones"],
              "Videos": [{"Title": "Walk", "Hash": "sky"}, {"Title": "Closing", "Hash": "sky"}], "Audios": [)" +
                                                                  audios + R"(]}
          }})";
        SpeechModel::SetDomainDir(LV_SOURCE_DIR "/assets/speech");
        Microphone::SetPermission(true);
        Microphone::SetHeadlessInput(nullptr);
    }
    void TearDown() override {
        XrDevice::SetDevelopment(false);
        Microphone::End();
        ExperienceTest::TearDown();
    }

    static FirePit* Pit() { return dynamic_cast<FirePit*>(Experience()); }
    static BookObject* Book() { return Pit()->_chapterTwo.Book.Get(); }
    static std::string Voice() { return Playing(Channel(0)) ? FileOf(Channel(0)) : std::string(); }
    static std::string Page() { return Book()->speechText->GetText(); }
    static std::string Instruction() { return Book()->instructionsText->GetText(); }
    static void Click() {
        InputController::OnClick.Invoke();
        Engine::Frame();
    }
    // Waits for voice track `n` to play and then to end.
    static void Hear(int n) {
        const std::string name = "fp" + std::to_string(n);
        ASSERT_TRUE(Engine::RunUntil([&] { return Voice() == name; })) << "voice track " << n << " never played";
        ASSERT_TRUE(Engine::RunUntil([&] { return Voice() != name; })) << "voice track " << n << " never ended";
        Engine::Frame();
    }
};

TEST_F(FirePitTest, TheWalkTheThreePagesIntoTheFireAndTheClosingBackToTheMenu) {
    XrDevice::SetDevelopment(true);  // recording answers at once with the development phrase
    BootInteractive();
    Start("firepit");
    ASSERT_TRUE(Pit());
    EXPECT_FALSE(Pit()->_chapterTwo.Main->ActiveSelf());
    EXPECT_EQ(Video().Events.size(), 7u) << "the walk's timed steps";
    EXPECT_NEAR(Channel(1).Volume(), InteractivePrefab::MusicGain, 1e-4);
    ASSERT_TRUE(Engine::RunUntil([] { return Pit()->SelectedIndex() == 1; })) << "the walk video ends";

    // The release: the book opens on its first instruction while track 7 plays.
    EXPECT_TRUE(Pit()->_chapterTwo.Main->ActiveInHierarchy());
    ASSERT_TRUE(Engine::RunUntil([] { return Voice() == "fp7"; }));
    Click();  // too early: the click listener comes when the track has ended
    EXPECT_EQ(Page(), "");
    EXPECT_EQ(Voice(), "fp7");
    Hear(7);
    EXPECT_TRUE(Book()->bookController->IsOpen());
    EXPECT_EQ(Instruction(), FirePit::ReleaseText);
    Click();  // records; the answer is on the page and track 8 follows
    EXPECT_EQ(Page(), PlatformSpeechRecognition::EditorSkip);
    Hear(8);
    Click();
    EXPECT_TRUE(Book()->pageAnimatorRight->GetBool("Fly"));
    Engine::RunFor(FirePit::FlySeconds - 0.5);
    EXPECT_NE(Instruction(), FirePit::ReadyText) << "the next page waits for the flight";
    // Second page: what to let go of, then track 10, then a click sends it off.
    Hear(9);
    EXPECT_EQ(Instruction(), FirePit::ReadyText);
    EXPECT_EQ(Book()->bookController->Page(), 1);
    EXPECT_EQ(Page(), "");
    Click();
    Hear(10);
    EXPECT_EQ(Page(), PlatformSpeechRecognition::EditorSkip);
    Click();
    EXPECT_TRUE(Book()->pageAnimator->GetBool("Fly"));
    // Third page: what to invite.
    Hear(11);
    EXPECT_EQ(Instruction(), FirePit::InviteText);
    Click();
    Hear(12);
    Click();
    ASSERT_TRUE(Engine::RunUntil([] { return Pit()->SelectedIndex() == 2; }));
    EXPECT_FALSE(Pit()->_chapterTwo.Main->ActiveInHierarchy()) << "the book scene goes with its chapter";
    EXPECT_EQ(Video().Events.size(), 1u) << "the closing's pause at 37 s";
    EXPECT_TRUE(Playing(Channel(1))) << "the music loops on through every chapter";
    EXPECT_NEAR(Channel(1).Volume(), InteractivePrefab::MusicGain, 1e-4);
    ASSERT_TRUE(Engine::RunUntil([] { return Scene() == "main"; })) << "the closing video's end leaves";
}

TEST_F(FirePitTest, SilenceGivesTheTimeOutPhraseAndLeavingTheRitualStopsRecording) {
    BootInteractive();
    Start("firepit");
    ASSERT_TRUE(Engine::RunUntil([] { return Pit()->SelectedIndex() == 1; }));
    Hear(7);
    Click();
    auto* speech = SpeechRecognition::Instance.Get();
    ASSERT_TRUE(speech && speech->IsRecording());
    Engine::RunFor(PlatformSpeechRecognition::TimeOutSeconds + 0.5);
    EXPECT_EQ(Page(), PlatformSpeechRecognition::NoMessage);
    ASSERT_TRUE(Engine::RunUntil([] { return Voice() == "fp8"; })) << "the ritual goes on";

    // Back at the start of the ritual, then on to the closing while it records.
    Pit()->PreviousChapter();
    Pit()->NextChapter(false);
    Hear(7);
    Click();
    ASSERT_TRUE(speech->IsRecording());
    Pit()->NextChapter(false);
    EXPECT_FALSE(speech->IsRecording());
    EXPECT_FALSE(SpeechRecognizer::Instance().IsRecording());
    EXPECT_EQ(Pit()->SelectedIndex(), 2);
    // What chapter 2 still waited for does nothing now.
    Click();
    EXPECT_EQ(Pit()->SelectedIndex(), 2);
}

}  // namespace
}  // namespace lv::test
