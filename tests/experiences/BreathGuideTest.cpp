// The breathing guide against a microphone fed known sound: its pace, its notch, the level
// it reads, the arcs it draws and the lost-time rule; and the message when the microphone
// cannot be used.
#include <cmath>

#include "ExperienceFixture.h"
#include "experiences/BreathGuide.h"
#include "experiences/BreathGuideNotch.h"
#include "experiences/MicrophoneDetector.h"
#include "layout/BreathGuideLayout.h"
#include "platform/media/Microphone.h"
#include "platform/ui/Image.h"
#include "platform/xr/Input.h"
#include "platform/xr/XrDevice.h"
#include "shell/DefaultPopUp.h"

namespace lv::test {
namespace {

class BreathGuideTest : public ExperienceTest {
protected:
    BreathGuide* guide = nullptr;

    void SetUp() override {
        ExperienceTest::SetUp();
        if (IsSkipped()) return;
        Microphone::SetPermission(true);
        Microphone::SetAvailable(true);
        Microphone::SetHeadlessInput(nullptr);
        Boot();
    }
    void TearDown() override {
        Microphone::End();
        Microphone::SetHeadlessInput(nullptr);
        Microphone::SetPermission(true);
        Microphone::SetAvailable(true);
        ExperienceTest::TearDown();
    }

    // The microphone hears `amplitude` (a square wave of that peak), or the pattern.
    static void Hear(float amplitude) { Hear([amplitude](double) { return amplitude; }); }
    template <class F> static void Hear(F peakAt, double seconds = 16) {
        std::vector<float> s(static_cast<size_t>(seconds * 44100));
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(peakAt(i / 44100.0)) * (i % 2 ? 1.f : -1.f);
        Microphone::SetHeadlessInput(SoundClip::FromSamples(std::move(s), 44100, 1));
    }

    void Show() {
        {
            BuildScope scope;
            guide = BuildBreathGuide(nullptr);
        }
        Ui::ForceLayout();
        guide->GetObject()->SetActive(true);
    }
    std::vector<Image*> Arcs(const char* name) const {
        std::vector<Image*> out;
        for (Object* arc : guide->_meterContainer->Children())
            if (!arc->IsDestroyPending() && arc->Name() == name) out.push_back(arc->GetComponent<Image>());
        return out;
    }
    std::string Instruction() const { return guide->_text->GetText(); }
    // Runs until the instruction becomes `text` (and returns the app time it took).
    double RunUntilText(const std::string& text) const {
        const double start = Time::Now();
        EXPECT_TRUE(Engine::RunUntil([&] { return Instruction() == text; }, 20)) << text;
        return Time::Now() - start;
    }
    static float StartOf(const Image* arc) {
        const float z = arc->GetObject()->localRotation.EulerAngles().z;  // −360 × start, in [0, 360)
        float start = (360.f - z) / 360.f;
        return start >= 1 ? start - 1 : start;
    }
};

TEST_F(BreathGuideTest, TheNotchRunsClockwiseFromTheTopAndPointsOutward) {
    Show();
    BreathGuideNotch* notch = guide->_cursor.Get();
    auto* rt = notch->GetObject()->GetComponent<RectTransform>();
    const float r = std::min(rt->ParentRect()->Size().x, rt->ParentRect()->Size().y) / 2;
    struct Case {
        float value;
        Vec2 at;       // from the parent's centre
        float degrees;  // turn about the view axis, in [0, 360)
    };
    for (const Case c : {Case{0, {0, r}, 0}, Case{0.25f, {r, 0}, 270}, Case{0.5f, {0, -r}, 180}}) {
        notch->SetValue(c.value);
        const Vec2 p = rt->LocalPivotPosition();
        EXPECT_NEAR(p.x, c.at.x, 1e-3f) << c.value;
        EXPECT_NEAR(p.y, c.at.y, 1e-3f) << c.value;
        EXPECT_NEAR(std::fmod(notch->GetObject()->localRotation.EulerAngles().z + 0.5f, 360.f) - 0.5f, c.degrees, 1e-2f)
            << c.value;
    }
}

TEST_F(BreathGuideTest, TheLevelIsThePeakOfTheLatestWindowAndNothingAtTheStartOfARecording) {
    Hear(0.005f);
    Microphone::Start(true, BreathGuide::SecondBuffer, BreathGuide::SampleRate);
    Show();
    // The guide's own recording has just begun: fewer than a window and one samples.
    EXPECT_LT(Microphone::GetPosition(), BreathGuide::SampleWindow + 1);
    EXPECT_EQ(guide->GetMicLevel(), 0.f);
    ASSERT_TRUE(Engine::RunUntil([] { return Microphone::GetPosition() >= BreathGuide::SampleWindow + 1; }));
    EXPECT_NEAR(guide->GetMicLevel(), 0.5f, 1e-3f);
    Hear(0.02f);  // louder than the top of the scale: full
    Engine::RunFrames(2);
    EXPECT_EQ(guide->GetMicLevel(), 1.f);
    EXPECT_EQ(guide->_level->FillAmount(), 1.f);
}

TEST_F(BreathGuideTest, InSilenceACycleTakesEightSecondsAndTheNotchMakesOneTurn) {
    Show();
    const float step = 1.f / 72.f;
    EXPECT_EQ(Instruction(), "Hold");
    EXPECT_NEAR(RunUntilText("Breathe in"), 1, step * 1.5);
    EXPECT_NEAR(RunUntilText("Hold"), 3, step * 1.5);
    EXPECT_FLOAT_EQ(guide->_cursor->Value(), 0.5f);
    EXPECT_NEAR(guide->_background->localScale.x, 1.2f, 1e-3f);
    EXPECT_NEAR(RunUntilText("Breathe out"), 1, step * 1.5);
    EXPECT_NEAR(RunUntilText("Hold"), 3, step * 1.5);
    EXPECT_FLOAT_EQ(guide->_cursor->Value(), 1.f);
    EXPECT_NEAR(guide->_background->localScale.x, 1.f, 1e-3f);
    EXPECT_EQ(guide->CyclesDone(), 1);
    EXPECT_TRUE(Arcs("InhaleArc").empty());
    EXPECT_TRUE(Arcs("ExhaleArc").empty());
    // Hidden, it stops the microphone.
    guide->GetObject()->SetActive(false);
    EXPECT_FALSE(Microphone::IsRecording());
}

TEST_F(BreathGuideTest, ABreathAboveTheInThresholdOnlyDrawsWhileBreathingInAndEndsAtTheNotch) {
    Hear(0.005f);  // level 0.5: over 0.2 (in), under 0.6 (out)
    Show();
    RunUntilText("Breathe in");
    RunUntilText("Hold");
    auto in = Arcs("InhaleArc");
    ASSERT_EQ(in.size(), 1u);
    // It began with the phase and went on to its end: it ends exactly at 6 o'clock.
    EXPECT_NEAR(StartOf(in[0]), 1.f / 72.f / 3.f * 0.5f, 1e-3f);
    EXPECT_NEAR(StartOf(in[0]) + in[0]->FillAmount(), 0.5f, 1e-4f);
    RunUntilText("Breathe out");
    RunUntilText("Hold");
    EXPECT_TRUE(Arcs("ExhaleArc").empty());

    // Loud enough for both: the out arc ends at 12 o'clock.
    Hear(0.01f);
    RunUntilText("Breathe in");
    EXPECT_EQ(Arcs("InhaleArc").size(), 1u);  // the last cycle's arcs are gone, a new one begins
    EXPECT_TRUE(Arcs("ExhaleArc").empty());
    RunUntilText("Breathe out");
    RunUntilText("Hold");
    auto out = Arcs("ExhaleArc");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(StartOf(out[0]) + out[0]->FillAmount(), 1.f, 1e-4f);
}

TEST_F(BreathGuideTest, AnArcEndsWhenTheBreathStaysAwayLongerThanTheLostTime) {
    // Breathing in from 1.5 s to 2.2 s and from 2.6 s on (a 0.4 s gap), then out with a
    // 0.2 s gap.
    Hear([](double t) {
        const bool in = (t >= 1.5 && t < 2.2) || (t >= 2.6 && t < 4);
        const bool out = (t >= 5.2 && t < 6) || (t >= 6.2 && t < 8);
        return in || out ? 0.01 : 0.0;
    });
    Show();
    RunUntilText("Breathe in");
    RunUntilText("Hold");
    EXPECT_EQ(Arcs("InhaleArc").size(), 2u);
    RunUntilText("Breathe out");
    RunUntilText("Hold");
    EXPECT_EQ(Arcs("ExhaleArc").size(), 1u);
}

TEST_F(BreathGuideTest, HoldingSpaceInDevelopmentDrawsOneWholeArcPerPhase) {
    // Silence on the microphone; only the key counts, and only in development.
    Engine::AddPhaseHandler(FramePhase::Input, [] { Input::BeginFrame(); });
    for (const bool development : {false, true}) {
        SCOPED_TRACE(development);
        XrDevice::SetDevelopment(development);
        Show();
        Input::SetKey(Key::Space, true);
        Engine::Frame();
        for (const char* name : {"InhaleArc", "ExhaleArc"}) {
            RunUntilText(name[0] == 'I' ? "Breathe in" : "Breathe out");
            RunUntilText("Hold");
            const auto arcs = Arcs(name);
            if (!development) {
                EXPECT_TRUE(arcs.empty()) << name;
                continue;
            }
            ASSERT_EQ(arcs.size(), 1u) << name;
            const float start = name[0] == 'I' ? 0.f : 0.5f;
            EXPECT_NEAR(StartOf(arcs[0]), start + 1.f / 72.f / 3.f * 0.5f, 1e-3f) << name;  // its first frame
            EXPECT_NEAR(StartOf(arcs[0]) + arcs[0]->FillAmount(), start + 0.5f, 1e-4f) << name;
        }
        Input::SetKey(Key::Space, false);
        Object::Destroy(guide->GetObject());
        Engine::Frame();
    }
    XrDevice::SetDevelopment(false);
}

TEST_F(BreathGuideTest, WithoutAMicrophoneTheMessageShowsOnceAndTheGuideStillPaces) {
    struct Case {
        bool permission, available;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        MicrophoneDetector::Alerted = false;
        Microphone::SetPermission(c.permission);
        Microphone::SetAvailable(c.available);
        Hear(0.01f);
        Object* detector = Object::Create("Detector");
        detector->AddComponent<MicrophoneDetector>();
        Show();
        Engine::Frame();
        ASSERT_TRUE(PopUpController::IsActive()) << c.permission;
        auto* alert = PopUpController::Instance->Current()->GetComponent<DefaultPopUp>();
        EXPECT_EQ(alert->Description->GetText(), MicrophoneDetector::Message);
        EXPECT_EQ(alert->ConfirmText->GetText(), "OK");
        RunUntilText("Breathe in");
        RunUntilText("Hold");
        EXPECT_TRUE(Arcs("InhaleArc").empty());
        Click(alert->ConfirmButton.Get());
        EXPECT_FALSE(PopUpController::IsActive());
        // Once per run.
        Object::Create("Again")->AddComponent<MicrophoneDetector>();
        Engine::Frame();
        EXPECT_FALSE(PopUpController::IsActive());
        Object::Destroy(guide->GetObject());
        Object::Destroy(detector);
        Engine::Frame();
    }
    // Granted while the message shows: it goes by itself.
    MicrophoneDetector::Alerted = false;
    Microphone::SetPermission(false);
    Microphone::SetAvailable(true);
    Object::Create("Detector")->AddComponent<MicrophoneDetector>();
    Engine::Frame();
    ASSERT_TRUE(PopUpController::IsActive());
    Microphone::SetPermission(true);
    Engine::Frame();
    EXPECT_FALSE(PopUpController::IsActive());
}

}  // namespace
}  // namespace lv::test
