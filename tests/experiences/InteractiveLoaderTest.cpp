// The interactive loader and the chapter contract as a user meets them: starting an item
// with or without music, chapters and their timelines, one-shot click and speech listeners,
// the control panel's pause and chapter buttons, and the faults that end an experience.
#include "ExperienceFixture.h"
#include "experiences/BreathExercise.h"
#include "experiences/HotAirBallon.h"
#include "platform/media/Microphone.h"
#include "experiences/SpeechRecognition.h"
#include "playback/TimeLineEvent.h"
#include "shell/DefaultPopUp.h"
#include "shell/Loading.h"

namespace lv::test {
namespace {

// Runs the loader with small experiences made on the spot: a test fills the template list with
// builders that add chapters and listeners, boots the scene and starts a catalogue item. The
// template whose Id equals the item's becomes the running experience; without a match the scene
// still opens, with just its control panel. The tests then read the loader's static selection, the
// two timelines, the player's channels and the panel. Several end by leaving for the menu, because
// listeners, timeline events, sounds and the microphone must not outlive the experience.
class InteractiveLoaderTest : public ExperienceTest {};

TEST_F(InteractiveLoaderTest, StartingRemembersTheItemAndItsMusic) {
    BootInteractive();
    struct Case {
        const char* item;
        const char* music;  // null: started without music, as remote management does
        const char* audioId;
    };
    // A track that is passed wins over the item's own. With none, the trip falls back to "tones",
    // and "bare" has nothing to fall back on, so its id is empty.
    for (const Case c : {Case{"trip", "other", "other"}, Case{"trip", nullptr, "tones"}, Case{"bare", nullptr, ""}}) {
        // The selection is read with no frame in between, so it has to be stored during the call;
        // the scene change is checked after the frame below. The last case leaves "bare" selected,
        // which the end of the test relies on.
        InteractiveLoader::LoadInteractive(Item(c.item), c.music ? Track(c.music) : nullptr);
        ASSERT_NE(InteractiveLoader::Selected(), nullptr);
        EXPECT_EQ(InteractiveLoader::Selected()->Id, c.item);
        EXPECT_EQ(InteractiveLoader::SelectedAudioId(), c.audioId) << c.item;
    }
    Engine::Frame();
    EXPECT_EQ(Scene(), "interactive-real");
    EXPECT_TRUE(VideoController::Instance->IsTouchRotationActive());

    // No item: nothing changes, and the scene stays.
    SceneController::Instance->LoadScene(Scenes::main);
    Engine::Frame();
    InteractiveLoader::LoadInteractive(nullptr, Track("tones"));
    Engine::Frame();
    EXPECT_EQ(Scene(), "main");
    EXPECT_EQ(InteractiveLoader::Selected()->Id, "bare");
}

TEST_F(InteractiveLoaderTest, OpenedWithoutAChoiceTheSceneRunsTheDevelopmentTemplateWithItsItem) {
    int started = 0;
    auto counting = [&started](InteractivePrefab& e) {
        // The listener goes in before SetChapter, which starts the chapter; added afterwards, it
        // would miss that start and the count would stay at 0.
        e.AddNewChapter().OnStarted.AddListener([&started] { ++started; });
        e.SetChapter(0);
    };
    templates = {TestTemplate("short", counting), TestTemplate("trip", counting)};
    // An index into the template list, used because nothing has been selected: 1 picks "trip", and
    // the catalogue item with the same Id then becomes the selection.
    selectedForDebug = 1;
    BootInteractive();
    ASSERT_EQ(InteractiveLoader::Selected(), nullptr);
    SceneController::Instance->LoadScene(Scenes::interactive);
    ASSERT_TRUE(Engine::RunUntil([] { return Experience() != nullptr; })) << "no experience";
    EXPECT_EQ(Experience()->Id, "trip");
    ASSERT_NE(InteractiveLoader::Selected(), nullptr);
    EXPECT_EQ(InteractiveLoader::Selected()->Id, "trip");
    EXPECT_EQ(InteractiveLoader::SelectedAudioId(), "tones");  // the item's first offered track
    EXPECT_EQ(started, 1);

    // An index outside the list: the scene opens with no experience.
    InteractiveLoader::SetSelected(std::nullopt);
    selectedForDebug = 5;
    SceneController::Instance->LoadScene(Scenes::main);
    Engine::Frame();
    SceneController::Instance->LoadScene(Scenes::interactive);
    // No event tells that an experience will not come, so the test gives the scene a few frames
    // before it checks that there is none.
    for (int i = 0; i < 5; ++i) Engine::Frame();
    EXPECT_EQ(Scene(), "interactive-real");
    EXPECT_EQ(Experience(), nullptr);
    EXPECT_EQ(started, 1);
}

TEST_F(InteractiveLoaderTest, AChapterChangeEmptiesBothTimelinesBeforeTheNextChapterStarts) {
    std::vector<std::string> seen;
    templates = {TestTemplate("trip", [&seen](InteractivePrefab& e) {
        for (int i = 0; i < 3; ++i) {
            Chapter& c = e.AddNewChapter();
            c.OnStarted.AddListener([&seen, &e, i] {
                // Counts the events of both timelines before adding one of its own to each. The
                // steps at 100 are not reached in this test, so leftovers from the chapter before
                // would show as "1+1".
                seen.push_back("start " + std::to_string(i) + " with " + std::to_string(VideoController::Instance->Events.size()) +
                               "+" + std::to_string(AudioController::Instance->Events.size()));
                e.AtVideoTime(100, [] {});
                e.AtAudioTime(100, [] {});
            });
            c.OnFinished.AddListener([&seen, i] { seen.push_back("end " + std::to_string(i)); });
        }
        e.SetChapter(0);
    })};
    BootInteractive();
    Start("trip");
    InteractivePrefab* e = Experience();
    e->PreviousChapter();  // the first chapter has none before it
    e->NextChapter();
    // With false, a call on the last chapter stays there, as the next line checks; the default
    // argument leaves for the menu, as the end of the test shows.
    e->NextChapter(false);
    e->NextChapter(false);  // the last chapter stays
    e->PreviousChapter();
    // The calls traced: back from 0 does nothing, forward gives end 0 and start 1, forward again
    // end 1 and start 2, the third forward nothing, and back end 2 and start 1. An end is logged
    // before the start that follows it.
    EXPECT_EQ(seen, (std::vector<std::string>{"start 0 with 0+0", "end 0", "start 1 with 0+0", "end 1",
                                              "start 2 with 0+0", "end 2", "start 1 with 0+0"}));
    EXPECT_EQ(e->SelectedIndex(), 1);
    e->NextChapter();
    e->NextChapter();  // past the last chapter: back to the menu
    Engine::Frame();
    EXPECT_EQ(Scene(), "main");
    EXPECT_TRUE(VideoController::Instance->Events.empty());
}

TEST_F(InteractiveLoaderTest, ClickAndSpeechListenersRunOnceEvenForTwoEventsInOneFrame) {
    int clicks = 0;
    std::vector<std::string> heard;
    templates = {TestTemplate("trip", [&](InteractivePrefab& e) {
        e.AddNewChapter();
        e.SetChapter(0);
        e.ListenToClick([&clicks, &e] {
            // A callback may listen again: the next click reaches it, not this one.
            if (++clicks == 1) e.ListenToClick([&clicks] { clicks += 10; });
        });
        e.ListenToSpeech([&heard](const std::string& phrase) { heard.push_back(phrase); });
    })};
    BootInteractive();
    Start("trip");
    InputController::OnClick.Invoke();
    // No frame runs between the two clicks, so a listener has to be removed as part of the event
    // itself and not at the end of the frame.
    InputController::OnClick.Invoke();
    // The first click makes the count 1 and listens again; the second adds 10, which gives 11. Had
    // the first listener stayed, it would have counted the second click too and the result would
    // be 12.
    EXPECT_EQ(clicks, 11);
    InputController::OnClick.Invoke();
    EXPECT_EQ(clicks, 11);
    SpeechRecognition::OnAlternatives.Invoke({"let go", "let it go"});
    SpeechRecognition::OnAlternatives.Invoke({"again"});
    // A listener gets the first alternative of the event, so "let it go" is dropped, and "again"
    // comes after the one-shot listener has been used up.
    EXPECT_EQ(heard, std::vector<std::string>{"let go"});

    // Listeners go with the experience.
    Experience()->ListenToClick([&clicks] { clicks = -1; });
    AudioVisualPlayer::Instance->BackToMainScene();
    Engine::Frame();
    InputController::OnClick.Invoke();
    EXPECT_EQ(clicks, 11);
}

TEST_F(InteractiveLoaderTest, ThePanelsPlayResumesOnlyWhatItsPauseStopped) {
    templates = {TestTemplate("trip", [](InteractivePrefab& e) {
        e.AddNewChapter().OnStarted.AddListener([&e] {
            e.PlayVideo(0, [&e] { e.NextChapter(); });
            e.PlayMusic();
            e.PlayAudio(0, 0);
        });
        e.AddNewChapter();
        e.SetChapter(0);
    })};
    BootInteractive();
    Start("trip");
    // Video, voice and music must all be running first; otherwise the panel's pause would have
    // nothing to stop and the checks after it would prove little.
    ASSERT_TRUE(Engine::RunUntil(
        [&] { return Video().FadeDone() && Playing(Video().EventPlayer()) && Playing(Channel(0)) && Playing(Channel(1)); }));
    EXPECT_EQ(FileOf(Channel(1)), "tones");
    EXPECT_FLOAT_EQ(Channel(1).Volume(), InteractivePrefab::MusicGain);
    EXPECT_TRUE(Channel(1).IsLooping());
    // Paused from outside the panel, before its own pause. This is the track that the play button
    // has to leave alone, since the panel did not stop it.
    Channel(0).Pause();  // the voice track waits (a step holds it)

    Back();
    VideoControl* panel = Loader()->ActualVideoControl();
    ASSERT_TRUE(panel->Shown());
    EXPECT_EQ(Ui::VisibleText(panel->_nameText->GetObject()), "The Trip");
    Click(panel->_pauseButton.Get());
    EXPECT_FALSE(Playing(Video().EventPlayer()));
    EXPECT_FALSE(Playing(Channel(1)));
    Click(panel->_playButton.Get());
    EXPECT_TRUE(Playing(Video().EventPlayer()));
    EXPECT_TRUE(Playing(Channel(1)));
    EXPECT_FALSE(Playing(Channel(0)));

    // The chapter buttons: next never leaves from the last chapter; both resume what paused.
    Click(panel->_pauseButton.Get());
    // Pressed while paused. The second chapter has no listener and starts nothing, so the music
    // heard afterwards is the paused one going on.
    Click(panel->_forwardButton.Get());
    EXPECT_EQ(Experience()->SelectedIndex(), 1);
    EXPECT_TRUE(Playing(Channel(1)));
    Click(panel->_forwardButton.Get());
    EXPECT_EQ(Experience()->SelectedIndex(), 1);
    EXPECT_EQ(Scene(), "interactive-real");
    Click(panel->_rewindButton.Get());
    EXPECT_EQ(Experience()->SelectedIndex(), 0);
    // The same press that opened the panel earlier closes it when it is showing.
    Back();
    EXPECT_FALSE(panel->Shown());
}

TEST_F(InteractiveLoaderTest, TheLoadingOverlayShowsWhileEachNewVideoFadesIn) {
    templates = {TestTemplate("trip", [](InteractivePrefab& e) {
        for (size_t i = 0; i < 2; ++i) e.AddNewChapter().OnStarted.AddListener([&e, i] { e.PlayVideo(i); });
        e.SetChapter(0);
    })};
    BootInteractive();
    Start("trip");
    for (int chapter = 0; chapter < 2; ++chapter) {
        SCOPED_TRACE(chapter);
        // Start has already begun chapter 0, so just the second round has to move on by itself.
        if (chapter == 1) Experience()->NextChapter();
        Engine::Frame();
        // The fade must still be under way here, or the overlay would have nothing to cover and
        // the next check would fail for the wrong reason.
        ASSERT_FALSE(Video().FadeDone());
        EXPECT_TRUE(Loading::Instance->IsVisible());
        ASSERT_TRUE(Engine::RunUntil([&] { return Video().FadeDone(); }));
        Engine::Frame();
        EXPECT_FALSE(Loading::Instance->IsVisible());
    }
}

TEST_F(InteractiveLoaderTest, AnItemMissingWhatItsExperienceNeedsSaysSoAndBackLeaves) {
    // One experience under three Ids: the code run is the same each time, and the catalogue item
    // decides what is lacking. The loop below renames the single entry the list has at that point;
    // the other two are added after it.
    templates = {HotAirBallonTemplate()};
    for (auto& t : templates) t.Id = "short";
    auto lost = HotAirBallonTemplate();
    lost.Id = "lost";
    auto broken = HotAirBallonTemplate();
    broken.Id = "broken";
    templates.push_back(lost);
    templates.push_back(broken);
    BootInteractive();
    struct Case {
        const char* item;
        const char* message;  // the start of what the user reads
    };
    for (const Case c : {Case{"short", "This experience is incomplete"}, Case{"lost", "Part of this experience is missing: Lost Video"},
                         Case{"broken", "Part of this experience cannot be played"}}) {
        SCOPED_TRACE(c.item);
        Start(c.item);
        // Short: its one video plays, then the second chapter finds no video 1.
        ASSERT_TRUE(Engine::RunUntil([] { return Loader()->HasFault(); }, 20));
        Engine::Frame();
        Object* panel = Loader()->_faultPanel.Get();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(Ui::IsVisible(panel));
        // Searching backwards from position 0 can match at the very start and nowhere else, so a
        // result of 0 means that the text begins with the message; the rest of it is free to
        // differ.
        EXPECT_EQ(Ui::VisibleText(Loader()->_faultText->GetObject()).rfind(c.message, 0), 0u)
            << Ui::VisibleText(Loader()->_faultText->GetObject());
        EXPECT_FALSE(Loading::Instance->IsVisible());
        EXPECT_FALSE(Playing(Video().EventPlayer()));
        // With the video stopped, its timeline must be empty as well, so that no later step of the
        // broken experience runs behind the message.
        EXPECT_TRUE(Video().Events.empty());
        // With a fault showing, Back leaves straight away; in a running experience it opens the
        // control panel instead.
        Back();
        Engine::Frame();
        EXPECT_EQ(Scene(), "main");
    }
}

TEST_F(InteractiveLoaderTest, TheBreathingExerciseReturnsToTheMenuAfterItsCycles) {
    templates = {BreathExerciseTemplate()};
    BootInteractive();
    Start("breath");
    auto* exercise = dynamic_cast<BreathExercise*>(Experience());
    ASSERT_NE(exercise, nullptr);
    // Set when the exercise is already running, so the test relies on the field being read as the
    // cycles go by and not fixed when the experience was created.
    exercise->_cycles = 2;
    const double started = Time::Now();
    ASSERT_TRUE(Engine::RunUntil([] { return Scene() == "main"; }, 60));
    // Two cycles of 8 s, then the menu: the microphone is off and the menu's video no loop.
    EXPECT_NEAR(Time::Now() - started, 16, 0.5);
    EXPECT_FALSE(Microphone::IsRecording());
    ASSERT_TRUE(Engine::RunUntil([&] { return FileOf(Video().EventPlayer()) == "MainMenu" && Playing(Video().EventPlayer()); }));
    EXPECT_FALSE(Video().EventPlayer().IsLooping());
}

TEST_F(InteractiveLoaderTest, LeavingMidChapterStopsEveryTimelineSoundAndTheMicrophone) {
    templates = {BreathExerciseTemplate()};
    BootInteractive();
    Start("breath");
    // The voice track at 2 s has played; the looping video, the music and the guide go on.
    ASSERT_TRUE(Engine::RunUntil([&] { return Microphone::IsRecording() && Playing(Channel(0)) && Playing(Channel(1)); }));
    // Both steps lie far ahead at 60 s, so they are still waiting when the experience is left.
    // Should either one run later, it reports the failure itself.
    Experience()->AtAudioTime(60, [] { ADD_FAILURE() << "a step of the experience ran after it ended"; });
    Experience()->AtVideoTime(60, [] { ADD_FAILURE() << "a step of the experience ran after it ended"; });
    Back();
    // Leaving takes three steps: Back shows the panel, its exit button asks a question, and the
    // confirm button of that question ends the experience.
    Click(Loader()->ActualVideoControl()->_exitButton.Get());
    Click(PopUpController::Instance->Current()->Find("Panel/Buttons/ConfirmButton")->GetComponent<Button>());
    Engine::Frame();
    EXPECT_EQ(Scene(), "main");
    EXPECT_FALSE(Microphone::IsRecording());
    EXPECT_TRUE(Video().Events.empty());
    EXPECT_TRUE(Audio().Events.empty());
    for (int i = 0; i < Audio().ChannelCount(); ++i) EXPECT_FALSE(Playing(Channel(i))) << "channel " << i;
    // The menu's background video plays again, and not as a loop.
    ASSERT_TRUE(Engine::RunUntil([&] { return FileOf(Video().EventPlayer()) == "MainMenu" && Playing(Video().EventPlayer()); }));
    EXPECT_FALSE(Video().EventPlayer().IsLooping());
}

TEST_F(InteractiveLoaderTest, WithoutATemplateOnlyThePanelShowsAndItsLeaveReturns) {
    BootInteractive();
    InteractiveLoader::LoadInteractive(Item("bare"), nullptr);
    ASSERT_TRUE(Engine::RunUntil([] { return Loader() != nullptr; }));
    // The loader exists by now, so a few more frames give it time to create an experience if it
    // were going to.
    Engine::RunFrames(3);
    EXPECT_EQ(Experience(), nullptr);
    Back();
    VideoControl* panel = Loader()->ActualVideoControl();
    ASSERT_TRUE(panel->Shown());
    Click(panel->_exitButton.Get());
    auto* confirm = PopUpController::Instance->Current()->GetComponent<DefaultPopUp>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(Ui::VisibleText(confirm->GetObject()->Find("Panel/Description")), "Leave This Experience?");
    // Back closes the question first.
    Back();
    EXPECT_FALSE(PopUpController::IsActive());
    EXPECT_EQ(Scene(), "interactive-real");
    // Back has closed the first question, so exit is pressed again to get a new one that can be
    // confirmed.
    Click(panel->_exitButton.Get());
    Click(PopUpController::Instance->Current()->Find("Panel/Buttons/ConfirmButton")->GetComponent<Button>());
    Engine::Frame();
    EXPECT_EQ(Scene(), "main");
}

}  // namespace
}  // namespace lv::test
