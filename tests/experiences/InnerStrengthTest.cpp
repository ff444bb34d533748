// The inner-strength ritual in the real interactive scene (recording answers at once with the
// development phrase), and the orb's way from the viewer into the big ball.
#include <gtest/gtest.h>

#include "ExperienceFixture.h"
#include "experiences/InnerStrength.h"
#include "experiences/PlatformSpeechRecognition.h"
#include "experiences/SmallOrb.h"
#include "platform/engine/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/xr/XrDevice.h"

namespace lv::test {
namespace {

// Drives the ritual frame by frame in the real scene: each test boots it, starts the item
// "strength" and waits for chapter index 1, where the orbs and the ball live. The fixture writes
// its own catalogue of three videos and eighteen voice tracks named st0 to st17, so the file on
// channel 0 tells which step is running. One test follows the whole path to the menu, one leaves
// midway to check what must be undone, and one takes over the orb's burst callback to check the
// flight alone.
class InnerStrengthTest : public ExperienceTest {
protected:
    void SetUp() override {
        ExperienceTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the lines below would still run ffmpeg and write files.
        if (IsSkipped()) return;
        std::string audios;
        // The close (track 17) outlasts the final effect's 5.5 s.
        const auto audio = _dir / "StaticData" / "Audio";
        const std::string cmd = "ffmpeg -v error -f lavfi -i sine=f=300:d=8 -ac 1 -q:a 9 '" + (audio / "st17.mp3").string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        for (int i = 0; i < 18; ++i) {
            const std::string hash = "st" + std::to_string(i);
            // Number 17 is left out because st17.mp3 is already there as the 8 s tone, and
            // copy_file without options fails on an existing target.
            if (i < 17) std::filesystem::copy_file(audio / "voice.mp3", audio / (hash + ".mp3"));
            audios += std::string(i ? "," : "") + R"({"Title": "Voice )" + std::to_string(i) + R"(", "Hash": ")" + hash + "\"}";
        }
        std::ofstream(_dir / "StaticData" / "out.json") << R"({
          "AudioDict": {"tones": {"Title": "Tones", "Hash": "tones", "Url": "https://example.invalid/tones"}},
          "InteractiveDict": {"strength": {"Title": "Inner Strength", "Hash": "strength", "CommonAudios": ["tones"],
            "Videos": [{"Title": "A", "Hash": "sky"}, {"Title": "B", "Hash": "sky"}, {"Title": "C", "Hash": "sky"}],
            "Audios": [)" + audios + "]}}}";
        XrDevice::SetDevelopment(true);
    }
    void TearDown() override {
        // The flag is set through a static call and would outlive the fixture, so it is put back
        // for the tests that follow in the same process.
        XrDevice::SetDevelopment(false);
        ExperienceTest::TearDown();
    }
    // Null when the running experience is not this ritual or there is none. Callers dereference it
    // at once, so use it between Start and the return to the menu.
    static InnerStrength* Ritual() { return dynamic_cast<InnerStrength*>(Experience()); }
    static SmallOrb* Orb() { return Ritual()->_chapterTwo.SmallOrb.Get(); }
    // Empty while channel 0 is silent, so comparing it with a track name tells both the start and
    // the end of that track.
    static std::string Voice() { return Playing(Channel(0)) ? FileOf(Channel(0)) : std::string(); }
    static void Click() {
        InputController::OnClick.Invoke();
        Engine::Frame();
    }
    // Waits for the track to start and then to end, and runs one more frame so that the step after
    // it can take place. A failed ASSERT leaves this helper but not the calling test.
    static void Hear(int n) {
        const std::string name = "st" + std::to_string(n);
        ASSERT_TRUE(Engine::RunUntil([&] { return Voice() == name; })) << "voice track " << n << " never played";
        ASSERT_TRUE(Engine::RunUntil([&] { return Voice() != name; })) << "voice track " << n << " never ended";
        Engine::Frame();
    }
};

TEST_F(InnerStrengthTest, FiveOrbsCarryTheWordsIntoTheBallThenTheCloseAndTheFinalEffect) {
    BootInteractive();
    Start("strength");
    ASSERT_TRUE(Engine::RunUntil([] { return Ritual()->SelectedIndex() == 1; }));
    EXPECT_EQ(Video().CurrentPlayer().GetStereoPacking(), StereoPacking::TopBottom);
    EXPECT_TRUE(Ritual()->_chapterTwo.Main->ActiveInHierarchy());
    Animator* ball = Ritual()->_chapterTwo.BigBallAnimator.Get();
    for (int i = 0; i < InnerStrength::Passes; ++i) {
        EXPECT_EQ(Ritual()->Pass(), i);
        EXPECT_TRUE(Orb()->_orb->ActiveSelf()) << "pass " << i;
        EXPECT_EQ(Orb()->_particleSystems[0]->startColor, Ritual()->_chapterTwo.Colors[static_cast<size_t>(i)]);
        // Tracks are numbered in threes from 2: pass 0 waits for st2 before recording and st3
        // after it, and pass 4 for st14 and st15.
        Hear(3 * i + 2);
        Click();  // records
        EXPECT_EQ(Orb()->_speechText->GetText(), PlatformSpeechRecognition::EditorSkip);
        Hear(3 * i + 3);
        EXPECT_FALSE(Orb()->IsThrowing());
        Click();  // throws
        EXPECT_TRUE(Orb()->IsThrowing());
        EXPECT_TRUE(Orb()->_particles->ActiveSelf());
        ASSERT_TRUE(Engine::RunUntil([] { return !Orb()->IsThrowing(); }));
        EXPECT_EQ(ball->CurrentClip(), "Stage" + std::to_string(i)) << "the burst's trigger is taken the next frame";
        Engine::Frame();
        EXPECT_EQ(ball->CurrentClip(), "Stage" + std::to_string(i + 1));
        EXPECT_EQ(Orb()->_speechText->GetText(), "");
    }
    // The close: the ball's last step, track 17, and the final effect 5.5 s later.
    ASSERT_TRUE(Engine::RunUntil([] { return Voice() == "st17"; }));
    EXPECT_EQ(Ritual()->Pass(), InnerStrength::Passes);
    Engine::Frame();
    EXPECT_EQ(ball->CurrentClip(), "Stage6");
    EXPECT_FALSE(Ritual()->_chapterTwo.FinalEffect->ActiveSelf());
    // Brackets the delay: still hidden 0.3 s before it is due, shown about 0.2 s after. The slack
    // absorbs the frame already run and the rounding to whole frames.
    Engine::RunFor(InnerStrength::FinalEffectDelay - 0.3);
    EXPECT_FALSE(Ritual()->_chapterTwo.FinalEffect->ActiveSelf());
    Engine::RunFor(0.5);
    EXPECT_TRUE(Ritual()->_chapterTwo.FinalEffect->ActiveInHierarchy());
    ASSERT_TRUE(Engine::RunUntil([] { return Ritual()->SelectedIndex() == 2; }));
    EXPECT_FALSE(Ritual()->_chapterTwo.Main->ActiveInHierarchy());
    EXPECT_EQ(Video().CurrentPlayer().GetStereoPacking(), StereoPacking::None);
    EXPECT_FALSE(Video().CurrentPlayer().IsLooping());
    ASSERT_TRUE(Engine::RunUntil([] { return Scene() == "main"; }));
}

// The packing is set on the video player, which is still in use in the main scene. An exit that
// skips the ritual's normal end must clear it too, or the next flat video would be shown as two
// stacked halves.
TEST_F(InnerStrengthTest, LeavingDuringTheRitualEndsTheStereoPacking) {
    BootInteractive();
    Start("strength");
    ASSERT_TRUE(Engine::RunUntil([] { return Ritual()->SelectedIndex() == 1; }));
    ASSERT_EQ(Video().CurrentPlayer().GetStereoPacking(), StereoPacking::TopBottom);
    Player().BackToMainScene();
    ASSERT_TRUE(Engine::RunUntil([] { return Scene() == "main"; }));
    EXPECT_EQ(Video().CurrentPlayer().GetStereoPacking(), StereoPacking::None);
}

TEST_F(InnerStrengthTest, TheOrbFliesFromTheViewerThroughTheMiddleIntoTheBall) {
    BootInteractive();
    Start("strength");
    ASSERT_TRUE(Engine::RunUntil([] { return Ritual()->SelectedIndex() == 1; }));
    SmallOrb* orb = Orb();
    int bursts = 0;
    // Plain assignment replaces the handler that was set, so a landing is counted here and does
    // not drive the ritual on.
    orb->OnExploted = [&] { ++bursts; };
    auto at = [&](size_t i) { return orb->_throwPositions[i]->Position(); };
    auto near = [](Vec3 a, Vec3 b) { return Vec3::Distance(a, b) < 0.02f; };
    Engine::RunFor(SmallOrb::ShowSeconds + 0.1);
    EXPECT_TRUE(near(orb->_orb->Position(), orb->_showPositions[1]->Position())) << "presented";
    // Called directly, without a recording first; the orb must be at the first throw point at
    // once, before a frame has run.
    orb->Throw();
    EXPECT_TRUE(near(orb->_orb->Position(), at(0)));
    // No slack is added here, unlike the other waits, because a longer run would carry the orb
    // past the middle point and onto the second curve.
    Engine::RunFor(SmallOrb::FirstLegSeconds);
    EXPECT_TRUE(near(orb->_orb->Position(), at(2))) << "the first curve ends at the middle point";
    EXPECT_FALSE(near(orb->_orb->Position(), at(1))) << "a control point pulls, it is not passed";
    EXPECT_EQ(bursts, 0);
    Engine::RunFor(SmallOrb::SecondLegSeconds + 0.1);
    EXPECT_EQ(bursts, 1);
    EXPECT_FALSE(orb->_orb->ActiveSelf());
    EXPECT_TRUE(orb->_explosion->ActiveSelf());
    Engine::RunFor(SmallOrb::ExplosionSeconds + 0.1);
    EXPECT_FALSE(orb->_explosion->ActiveSelf());
}

}  // namespace
}  // namespace lv::test
