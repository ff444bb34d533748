// The fire ceremony walk: its controller's fades and sounds, the stages' schedules, pause
// points and fade to black, the way through its three scenes and back to the menu, and a
// walk whose video is missing.
#include <algorithm>

#include "ExperienceFixture.h"
#include "experiences/FinishWalk.h"
#include "experiences/FireFlamesOutpost.h"
#include "experiences/FirePitStage.h"
#include "experiences/ForestWalk.h"
#include "experiences/MainFirePit.h"
#include "layout/WalkScenesLayout.h"
#include "platform/engine/Log.h"
#include "platform/media/MediaPlayerComponent.h"
#include "platform/media/SoundResources.h"
#include "platform/media/SoundSourceComponent.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SceneRenderers.h"
#include "platform/xr/Input.h"
#include "shell/DefaultPopUp.h"

namespace lv::test {
namespace {

constexpr const char* kClips[] = {"A", "B", "C", "Fire Ceremony Part 5_TakeAMomentToLookBack_new", "Fire Ceremony Part 18"};

class WalkTest : public ExperienceTest {
protected:
    void SetUp() override {
        ExperienceTest::SetUp();
        if (IsSkipped()) return;
        namespace fs = std::filesystem;
        const std::string tone = MediaFile(MediaKind::SoundOnly);
        for (const char* folder : {"VO_new", "SFX"}) {
            fs::create_directories(_dir / "Resources" / folder);
            for (const char* clip : kClips) fs::copy_file(tone, _dir / "Resources" / folder / (std::string(clip) + ".mp3"));
        }
        // A long and a short stage video (grey, tiny, quick to decode).
        const std::string longer = MadeWithFfmpeg("walk-36s.mp4", "-f lavfi -i color=c=gray:s=64x32:r=10:d=36 -c:v libx264 "
                                                                  "-preset ultrafast -pix_fmt yuv420p -f mp4");
        const std::string shorter = MadeWithFfmpeg("walk-6s.mp4", "-f lavfi -i color=c=gray:s=64x32:r=10:d=6 -c:v libx264 "
                                                                  "-preset ultrafast -pix_fmt yuv420p -f mp4");
        if (longer.empty() || shorter.empty()) GTEST_SKIP() << "cannot make the stage videos";
        _long = longer;
        _short = shorter;
    }

    // The controller on its own: its start asks for a scene no test registers, so it stays.
    void MakeController() {
        Boot();
        // Taps reach the stages through the device's input, as in the app.
        Engine::AddPhaseHandler(FramePhase::Input, [] { Input::BeginFrame(); });
        BuildScope scope;
        Object* root = Object::Create("Controller");
        auto* c = root->AddComponent<MainFirePit>();
        c->voiceover = Object::Create("Voiceover", root)->AddComponent<SoundSourceComponent>();
        c->sfx = Object::Create("SFX", root)->AddComponent<SoundSourceComponent>();
        c->music = Object::Create("Music", root)->AddComponent<MediaPlayerComponent>();
        c->blackSphere = Object::Create("Black", root)->AddComponent<SphereRenderer>();
    }
    // A stage with that schedule over a video of the given length (with the controller).
    template <class Walk = VideoWalk> Walk* Stage(std::vector<Voiceover> schedule, bool longVideo, bool controller = true) {
        if (controller) MakeController();
        else Boot();
        BuildScope scope;
        Object* stage = Object::Create("Stage");
        auto* player = stage->AddComponent<MediaPlayerComponent>();
        auto* walk = stage->AddComponent<Walk>();
        walk->player = player;
        walk->mediaPath = longVideo ? _long : _short;
        walk->voiceovers = std::move(schedule);
        return walk;
    }
    static MainFirePit& Controller() { return *MainFirePit::Instance; }
    static double VideoSeconds(VideoWalk* w) { return w->player->Player().CurrentTimeMs() / 1000.0; }
    static void Tap() {
        Input::SetMouseButton(0, true);
        Engine::Frame();
        Input::SetMouseButton(0, false);
        Engine::Frame();
    }
    // How often the controller sounded `clip` (it names every clip it plays).
    static int Sounded(const LogCapture& log, const std::string& clip) {
        return static_cast<int>(std::count_if(log.Lines().begin(), log.Lines().end(), [&](const auto& l) {
            return l.text == clip || l.text == " SFX: " + clip;
        }));
    }

    std::string _long, _short;
};

TEST_F(WalkTest, AJumpSoundsOnlyTheLastEntryItPassedAndTheNextOneStillComes) {
    VideoWalk* walk = Stage({{Voiceover::TYPE::VOICEOVER, 10, "A"}, {Voiceover::TYPE::SFX, 20, "B"},
                             {Voiceover::TYPE::VOICEOVER, 30, "C"}},
                            true);
    LogCapture log;
    ASSERT_TRUE(Engine::RunUntil([&] { return VideoSeconds(walk) >= 5; }));
    walk->player->Player().Seek(25000);
    ASSERT_TRUE(Engine::RunUntil([&] { return Sounded(log, "B") > 0; }));
    EXPECT_EQ(Sounded(log, "A"), 0);
    EXPECT_EQ(walk->lastTriggeredVO, 1);
    EXPECT_EQ(Sounded(log, "C"), 0);
    ASSERT_TRUE(Engine::RunUntil([&] { return Sounded(log, "C") > 0; }));
    EXPECT_GE(VideoSeconds(walk), 30);
    EXPECT_EQ(Controller().voiceover->Source().Clip()->name, "VO_new/C");
    EXPECT_EQ(Controller().sfx->Source().Clip()->name, "SFX/B");
}

TEST_F(WalkTest, APausePointWaitsForATapOnceAndItsClipSoundsOncePerRun) {
    struct Case {
        const char* clip;
        bool finish;  // FinishWalk (Part 18, pause 1) or ForestWalk (Part 5, pause 0)
    };
    for (const Case c : {Case{"Fire Ceremony Part 5_TakeAMomentToLookBack_new", false}, Case{"Fire Ceremony Part 18", true}}) {
        SCOPED_TRACE(c.clip);
        const std::vector<Voiceover> schedule{{Voiceover::TYPE::VOICEOVER, 2, c.clip}, {Voiceover::TYPE::VOICEOVER, 6, "A"}};
        VideoWalk* walk = c.finish ? static_cast<VideoWalk*>(Stage<FinishWalk>(schedule, true))
                                   : static_cast<VideoWalk*>(Stage<ForestWalk>(schedule, true));
        LogCapture log;
        ASSERT_TRUE(Engine::RunUntil([&] { return walk->waitingTapToResume; }));
        EXPECT_EQ(Sounded(log, c.clip), 1);
        const double at = VideoSeconds(walk);
        EXPECT_NEAR(at, 2, 0.2);
        Engine::RunFor(2);
        EXPECT_NEAR(VideoSeconds(walk), at, 0.01) << "the video waits";
        Tap();
        EXPECT_FALSE(walk->waitingTapToResume);
        ASSERT_TRUE(Engine::RunUntil([&] { return VideoSeconds(walk) > at + 1; }));
        // Back over it: it neither sounds nor pauses again.
        walk->player->Player().Seek(0);
        walk->lastTriggeredVO = -1;
        ASSERT_TRUE(Engine::RunUntil([&] { return Sounded(log, "A") > 0; }));
        EXPECT_EQ(Sounded(log, c.clip), 1);
        EXPECT_FALSE(walk->waitingTapToResume);
        Engine::Reset();
        Time::UseSimulated(kPlaybackStep);
    }
}

TEST_F(WalkTest, ATapPausesTheWalkAndDevelopmentDoubleTapsSkipBetweenVoiceOvers) {
    VideoWalk* walk = Stage({{Voiceover::TYPE::VOICEOVER, 10, "A"}, {Voiceover::TYPE::VOICEOVER, 20, "B"},
                             {Voiceover::TYPE::VOICEOVER, 30, "C"}},
                            true);
    MediaPlayer& p = walk->player->Player();
    LogCapture log;
    ASSERT_TRUE(Engine::RunUntil([&] { return VideoSeconds(walk) >= 1; }));
    // A tap pauses at once, the next one goes on.
    Tap();
    EXPECT_TRUE(walk->inputPaused);
    const double at = VideoSeconds(walk);
    Engine::RunFor(1);
    EXPECT_NEAR(VideoSeconds(walk), at, 0.01) << "the video waits";
    Tap();
    EXPECT_FALSE(walk->inputPaused);
    ASSERT_TRUE(Engine::RunUntil([&] { return VideoSeconds(walk) > at + 0.5; }));

    // With the development gestures a double tap jumps to just before the next voice-over,
    // which then sounds; a single tap pauses only once no second one came.
    walk->isDoubleTapSkipActive = true;
    auto backPress = [] {
        Input::SetKey(Key::Escape, true);
        Engine::Frame();
        Input::SetKey(Key::Escape, false);
        Engine::Frame();
    };
    for (const char* next : {"A", "B"}) {
        const float tapped = Time::time();
        Tap();
        Tap();
        ASSERT_TRUE(Engine::RunUntil([&] { return Sounded(log, next) == 1; })) << next;
        EXPECT_LT(Time::time() - tapped, 0.5f) << next << " comes at once, not by playing on";
        EXPECT_NEAR(VideoSeconds(walk), next[0] == 'A' ? 10 : 20, 0.3) << next;
        EXPECT_FALSE(walk->inputPaused);
    }
    EXPECT_EQ(walk->lastTriggeredVO, 1);
    Tap();
    Engine::Frame();
    EXPECT_FALSE(walk->inputPaused) << "a second tap may still come";
    Engine::RunFor(0.6);
    EXPECT_TRUE(walk->inputPaused);
    EXPECT_FALSE(p.IsPlaying());
    Tap();
    Engine::RunFor(0.6);
    EXPECT_FALSE(walk->inputPaused);
    // A double back press goes back to a second before the entry before the last one and
    // runs the schedule again from there.
    const float pressed = Time::time();
    backPress();
    backPress();
    EXPECT_EQ(walk->lastTriggeredVO, -1);
    ASSERT_TRUE(Engine::RunUntil([&] { return Sounded(log, "A") == 2; }));
    EXPECT_LT(Time::time() - pressed, 1.5f);  // from 9 s
    EXPECT_NEAR(VideoSeconds(walk), 10, 0.3);
    EXPECT_EQ(Sounded(log, "B"), 1);
}

TEST_F(WalkTest, TheTimerShowsMinutesAndSecondsTheMusicFadesAndAMissingClipLastsNothing) {
    for (const auto& [seconds, text] : std::vector<std::pair<float, std::string>>{
             {0, "00:00"}, {9.99f, "00:09"}, {65, "01:05"}, {600, "10:00"}, {3599, "59:59"}})
        EXPECT_EQ(MainFirePit::TimeText(seconds), text) << seconds;

    MakeController();
    Engine::Frame();
    MainFirePit& c = Controller();
    EXPECT_FLOAT_EQ(c.GetVoiceoverSeconds("no such clip"), 0);
    EXPECT_GT(c.GetVoiceoverSeconds("A"), 0);
    // The debug timer counts app time from 0; the video timer leaves it alone.
    c.SetDebugTimerText("TEST");
    Engine::RunFor(2);
    EXPECT_NEAR(c.debugTimer, 2, 0.05);
    c.SetVideoTimerText("SCENE_INTRO");
    const float held = c.debugTimer;
    Engine::RunFor(1);
    EXPECT_FLOAT_EQ(c.debugTimer, held);
    // The music goes linearly from its volume to the target.
    MediaPlayer& music = c.music->Player();
    music.SetVolume(0.8f);
    c.FadeMusic(0.2f, 2);
    Engine::RunFor(1);
    EXPECT_NEAR(music.Volume(), 0.5f, 0.02f);
    Engine::RunFor(1.2);
    EXPECT_NEAR(music.Volume(), 0.2f, 0.02f);
    const float ended = music.Volume();
    Engine::RunFor(0.5);
    EXPECT_FLOAT_EQ(music.Volume(), ended) << "the fade has ended";
}

TEST_F(WalkTest, FadesBeginWhenTheySayAndBadTimesChangeNothing) {
    MakeController();
    Engine::Frame();
    MainFirePit& c = Controller();
    const float step = kPlaybackStep;
    int fadedIn = 0, fadedOut = 0;
    c.OnFadeIn.AddListener([&] { ++fadedIn; });
    c.OnFadeOut.AddListener([&] { ++fadedOut; });
    // A fade-in from now begins in the same frame; a fade-out from now one frame later.
    c.SetFadeValue(0.5f);
    c.FadeIn(0, 1);
    EXPECT_FLOAT_EQ(c.FadeValue(), 0);
    Engine::Frame();
    EXPECT_NEAR(c.FadeValue(), step, 1e-4f);
    Engine::RunFor(1.1);
    EXPECT_FLOAT_EQ(c.FadeValue(), 1);
    EXPECT_EQ(fadedIn, 1);
    c.FadeOut(0, 1);
    Engine::Frame();
    EXPECT_FLOAT_EQ(c.FadeValue(), 1);
    Engine::Frame();
    EXPECT_NEAR(c.FadeValue(), 1 - step, 1e-4f);
    Engine::RunFor(1.1);
    EXPECT_FLOAT_EQ(c.FadeValue(), 0);
    EXPECT_EQ(fadedOut, 1);
    EXPECT_FLOAT_EQ(c.blackSphere->material.color.a, 1);

    c.SetFadeValue(0.4f);
    LogCapture log;
    c.FadeIn(-1, 2);
    c.FadeIn(2, 1);
    Engine::RunFor(0.5);
    EXPECT_FLOAT_EQ(c.FadeValue(), 0.4f);
    c.FadeOut(-1, 1);
    EXPECT_TRUE(log.Contains("FADEOUT startTime or endTime negative"));
    c.FadeOut(2, 1);
    EXPECT_TRUE(log.Contains("FADEOUT startTime > endTime"));
    Engine::RunFor(0.5);
    EXPECT_FLOAT_EQ(c.FadeValue(), 0.4f);
    // A new fade of a kind replaces the running one; SetFadeValue stops both.
    c.FadeIn(1, 2);
    c.FadeIn(0, 0.5f);
    Engine::RunFor(0.6);
    EXPECT_EQ(fadedIn, 2);
    c.FadeOut(0, 5);
    Engine::RunFor(0.5);
    c.SetFadeValue(0.7f);
    Engine::RunFor(1);
    EXPECT_FLOAT_EQ(c.FadeValue(), 0.7f);
}

TEST_F(WalkTest, TheFadeToBlackStartsThreeSecondsBeforeTheEndAndTheFirePitFollows) {
    ForestWalk* walk = Stage<ForestWalk>({}, false);  // 6 s
    ASSERT_TRUE(Engine::RunUntil([&] { return walk->fadeOutTriggered; }));
    EXPECT_NEAR(VideoSeconds(walk), 3, 0.15);
    EXPECT_GT(Controller().FadeValue(), 0.9f);  // the picture shows (its fade-in is about done)
    ASSERT_TRUE(Engine::RunUntil([&] { return walk->endTriggered; }));
    EXPECT_FLOAT_EQ(Controller().FadeValue(), 0);
    EXPECT_EQ(Controller().state, MainFirePit::State::FIREPIT);
}

TEST_F(WalkTest, WithoutTheControllerAStageOnlyPlaysItsVideo) {
    VideoWalk* walk = Stage({{Voiceover::TYPE::VOICEOVER, 1, "A"}}, false, false);
    LogCapture log;
    ASSERT_TRUE(Engine::RunUntil([&] { return walk->endTriggered; }));
    EXPECT_EQ(Sounded(log, "A"), 0);
    EXPECT_FALSE(walk->fadeOutTriggered);
}

class WalkFlowTest : public WalkTest {
protected:
    void StartWalk(std::vector<std::string> hashes = {"walk-a", "walk-b", "walk-c"}) {
        namespace fs = std::filesystem;
        for (const auto& h : hashes)
            if (!fs::exists(_dir / "StaticData" / "Audio" / (h + ".mp3")))
                fs::copy_file(_short, _dir / "StaticData" / "Audio" / (h + ".mp3"));
        templates = {FireCeremonyWalkTemplate()};
        BootInteractive();
        RegisterWalkScenes();
        // The walk takes over at once: the interactive scene gives way to the forest.
        InteractiveLoader::LoadInteractive(Item("walk"), Track("tones"));
        ASSERT_TRUE(Engine::RunUntil([] { return Scene() == "ForestWalk"; }));
    }
};

TEST_F(WalkFlowTest, TheWalkGoesThroughItsScenesAndReturnsToTheMenu) {
    StartWalk();
    // The menu's video stopped; the walk's music plays on the controller.
    EXPECT_FALSE(Playing(Video().EventPlayer()));
    ASSERT_TRUE(Engine::RunUntil([] { return Playing(Controller().music->Player()); }));
    EXPECT_EQ(FileOf(Controller().music->Player()), "tones");
    // The forest stage ends on its own (its pause comes after its 6 s).
    ASSERT_TRUE(Engine::RunUntil([] { return Scene() == "FirePit"; }, 60));
    Object* fire = SceneManager::FindObject("FirePit/Pit/Fire");
    ASSERT_NE(fire, nullptr);
    auto* outpost = fire->GetComponent<FireFlamesOutpost>();
    EXPECT_FLOAT_EQ(outpost->intensity01, 1);
    EXPECT_FLOAT_EQ(outpost->mainPS->emissionRate, 60);
    auto* stage = SceneManager::FindObject("FirePit")->GetComponent<FirePitStage>();
    ASSERT_TRUE(Engine::RunUntil([&] { return stage->WaitingForTap(); }, 60));
    EXPECT_TRUE(Ui::IsVisible(Controller().tapHint.Get()));
    EXPECT_GT(outpost->mainPS->ParticleCount(), 0u);
    Tap();
    ASSERT_TRUE(Engine::RunUntil([] { return Scene() == "Finish"; }, 60));
    EXPECT_FALSE(Ui::IsVisible(Controller().tapHint.Get()));
    // At the end of the walk home the music fades out and the menu returns without the controller.
    ASSERT_TRUE(Engine::RunUntil([] { return Scene() == "main"; }, 60));
    Engine::Frame();
    EXPECT_FALSE(MainFirePit::Instance.Alive());
    ASSERT_TRUE(Engine::RunUntil([&] { return FileOf(Video().EventPlayer()) == "MainMenu"; }));
}

TEST_F(WalkFlowTest, AClickOnAPopUpIsNoTapOfTheWalk) {
    StartWalk();
    auto* walk = SceneManager::FindObject("ForestWalk/Stage")->GetComponent<ForestWalk>();
    ASSERT_TRUE(Engine::RunUntil([&] { return Playing(walk->player->Player()); }));
    Tap();
    ASSERT_TRUE(walk->inputPaused);
    // Back asks whether to leave; "No" is pressed and released with the trigger: the
    // pop-up closes on the press's click, and the release must not resume the walk.
    Back();
    ASSERT_TRUE(PopUpController::IsActive());
    Input::SetMouseButton(0, true);
    Engine::Frame();
    Click(PopUpController::Instance->Current()->GetComponent<DefaultPopUp>()->CancelButton.Get());
    Input::SetMouseButton(0, false);
    Engine::Frame();
    EXPECT_FALSE(PopUpController::IsActive());
    EXPECT_TRUE(walk->inputPaused) << "the click on the pop-up resumed the walk";
    EXPECT_EQ(Controller().tapHintText->GetText(), "Paused. Tap to go on.");
    Tap();
    EXPECT_FALSE(walk->inputPaused);
}

TEST_F(WalkFlowTest, LeavingMidWalkAsksFirstThenStopsItsSounds) {
    StartWalk();
    ASSERT_TRUE(Engine::RunUntil([] { return Playing(Controller().music->Player()); }));
    Back();
    ASSERT_TRUE(PopUpController::IsActive());
    auto* confirm = PopUpController::Instance->Current()->GetComponent<DefaultPopUp>();
    EXPECT_EQ(confirm->Description->GetText(), "Leave This Experience?");
    Back();  // back closes the question
    EXPECT_FALSE(PopUpController::IsActive());
    EXPECT_EQ(Scene(), "ForestWalk");
    Back();
    Click(PopUpController::Instance->Current()->GetComponent<DefaultPopUp>()->ConfirmButton.Get());
    Engine::Frame();
    EXPECT_EQ(Scene(), "main");
    EXPECT_FALSE(MainFirePit::Instance.Alive());
}

TEST_F(WalkFlowTest, AWalkWhoseVideoIsMissingSaysSoAndBackLeaves) {
    StartWalk({"walk-b", "walk-c"});  // no first video
    ASSERT_TRUE(Engine::RunUntil([] { return Controller().HasFault(); }));
    EXPECT_TRUE(Ui::IsVisible(Controller().faultPanel.Get()));
    EXPECT_EQ(Controller().faultText->GetText().rfind("Part of this experience is missing", 0), 0u);
    Back();
    Engine::Frame();
    EXPECT_EQ(Scene(), "main");
}

}  // namespace
}  // namespace lv::test
