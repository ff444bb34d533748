// The video scene and its control panel as a user meets them: the back action, the
// panel's buttons, sliders and toggles, the pop-up dimming and leaving the experience.
#include "PlaybackFixture.h"
#include <cmath>
#include "platform/render/SceneRenderers.h"
#include "input/InputController.h"
#include "input/OculusGoController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "playback/VideoControl.h"
#include "playback/VideoScene.h"
#include "shell/DefaultPopUp.h"

namespace lv::test {
namespace {

// Puts a test inside the loaded "video" scene. Enter must run before Panel(), which goes through
// _scene.
class ControlPanelTest : public PlaybackTest {
protected:
    // The device kind is set before Boot, and a guide, if given, plays on channel 1 beside the
    // music on channel 0. A failing ASSERT in here leaves only Enter, and the calling test carries
    // on.
    void Enter(bool headset, std::optional<FbDatabase::Audio> guide = std::nullopt) {
        vr = headset;
        Boot();
        StartAndLoad(Sky(), Music(), guide);
        ASSERT_EQ(SceneManager::GetActiveScene().name, "video");
        Object* root = SceneManager::FindObject("VideoScene");
        ASSERT_NE(root, nullptr);
        _scene = Handle<VideoScene>(root->GetComponent<VideoScene>());
        ASSERT_TRUE(_scene.Alive());
        ASSERT_NE(Panel(), nullptr);
        Ui::ForceLayout();
    }
    // The panel in use depends on the device: on a phone it is not _scene->_videoControl, which a
    // later test reads as the unused one.
    VideoControl* Panel() const { return _scene->ActualVideoControl(); }
    // Raises the event directly, without a key or a frame, so tests can check the panel on the
    // very next line.
    static void Back() { InputController::OnEscape.Invoke(); }
    // A handle may hold an Object or a component. The branch not taken is discarded at compile
    // time, so Object needs no GetObject() of its own.
    template <class T> static Object* Of(const Handle<T>& h) {
        if constexpr (std::is_same_v<T, Object>) return h.Get();
        else return h->GetObject();
    }
    // The layout is brought up to date first so the click aims at current rectangles, and the
    // frame afterwards lets its effects settle. A control that cannot be reached fails here, so a
    // test that expects a blocked click calls Ui::Click itself.
    static void Click(Object* o) {
        Ui::ForceLayout();
        EXPECT_TRUE(Ui::Click(o).reached) << o->Path();
        Engine::Frame();
    }
    Handle<VideoScene> _scene;
};

TEST_F(ControlPanelTest, ShowsTheTitleAndThumbnailOfThePlayingVideo) {
    Enter(true);
    Back();
    EXPECT_EQ(Ui::VisibleText(Panel()->_nameText->GetObject()), "Calm Sky");
    // The title is there at once, but the texture may arrive later, so frames are run until it
    // does.
    ASSERT_TRUE(Engine::RunUntil([&] { return Panel()->_thumbnail->texture != nullptr; }, 10));
    EXPECT_EQ(Panel()->_thumbnail->texture->width, 64);
}

TEST_F(ControlPanelTest, OnTheHeadsetThePointerShowsOnlyWithThePanel) {
    struct Case {
        bool development;
        bool pointerWhilePlaying;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        Clean();
        XrDevice::SetDevelopment(c.development);
        Object* rig = Object::Create("Rig");
        // Enter loads scenes after this object is made; keeping the rig across loads keeps the
        // pointer variable valid.
        rig->DontDestroyOnLoad();
        auto* pointer = rig->AddComponent<OculusGoController>();
        Enter(true);
        EXPECT_EQ(pointer->IsActive(), c.pointerWhilePlaying) << c.development;
        Back();
        EXPECT_TRUE(pointer->IsActive()) << c.development;
        Back();
        EXPECT_EQ(pointer->IsActive(), c.pointerWhilePlaying) << c.development;
    }
}

TEST_F(ControlPanelTest, BackClosesAPopUpFirstThenHidesThenShowsThePanel) {
    Enter(false);
    EXPECT_FALSE(Panel()->Shown());
    Back();
    EXPECT_TRUE(Panel()->Shown());
    PopUpController::Instance->Alert("Hello", {}, "OK");
    ASSERT_TRUE(PopUpController::IsActive());
    // An open pop-up uses up this back action, so the panel stays; the next one reaches the panel.
    Back();
    EXPECT_FALSE(PopUpController::IsActive());
    EXPECT_TRUE(Panel()->Shown());
    Back();
    EXPECT_FALSE(Panel()->Shown());
    Back();
    EXPECT_TRUE(Panel()->Shown());
}

TEST_F(ControlPanelTest, OnPhonesATapTogglesThePanelWhichHidesItselfLater) {
    Enter(false);
    Object* tapArea = SceneManager::FindObject("VideoControlMobile/TapArea");
    ASSERT_NE(tapArea, nullptr);
    Click(tapArea);
    EXPECT_TRUE(Panel()->Shown());
    Click(tapArea);
    EXPECT_FALSE(Panel()->Shown());
    Click(tapArea);
    ASSERT_TRUE(Panel()->Shown());
    Player().Pause();  // the video is shorter than the wait
    // Four seconds only has to exceed the auto-hide delay; the exact delay is not pinned down
    // here.
    RunSeconds(4);
    EXPECT_FALSE(Panel()->Shown());
}

TEST_F(ControlPanelTest, OnPhonesAHeldControlKeepsThePanelUpAndBackAfterAnAutoHideShowsItUsable) {
    Enter(false);
    Object* tapArea = SceneManager::FindObject("VideoControlMobile/TapArea");
    Object* panel = SceneManager::FindObject("VideoControlMobile/Panel");
    Object* pause = SceneManager::FindObject("VideoControlMobile/Panel/Control/Pause");
    ASSERT_TRUE(tapArea && panel && pause);
    Click(tapArea);
    ASSERT_TRUE(Panel()->Shown());
    Player().Pause();  // the video is shorter than the waits

    // A finger resting on a control keeps the panel up however long it stays.
    PointerState finger;
    // The finger is fed in by hand because Click would finish at once, while this press has to
    // last five seconds, longer than the four that suffice to hide an untouched panel.
    ASSERT_TRUE(Ui::AimAt(pause, finger));
    finger.pressed = true;
    EventSystem::SetPointer(7, finger);
    RunSeconds(5);
    EXPECT_TRUE(Panel()->Shown());
    EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->alpha, 1);
    // The release gets a frame of its own before the pointer is removed, so the event system sees
    // the finger lift rather than vanish. The hide delay can then run out.
    finger.pressed = false;
    EventSystem::SetPointer(7, finger);
    Engine::Frame();
    EventSystem::RemovePointer(7);
    RunSeconds(4);
    EXPECT_FALSE(Panel()->Shown());

    // Back after the auto-hide: the panel is seen again, and its buttons work as seen.
    Back();
    ASSERT_TRUE(Panel()->Shown());
    EXPECT_TRUE(Ui::IsVisible(panel));
    // Shown() alone would not reveal a panel left transparent by the auto-hide, so the alpha is
    // checked as well.
    EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->alpha, 1);
}

TEST_F(ControlPanelTest, PauseAndPlayActOnTheVideoAndEveryChannel) {
    Enter(false, Guide());
    Back();
    Click(Of(Panel()->_pauseButton));
    EXPECT_FALSE(Video().EventPlayer().IsPlaying());
    EXPECT_FALSE(Channel(0).IsPlaying());
    EXPECT_FALSE(Channel(1).IsPlaying());
    // The two buttons swap places: only the one that applies to the current state is visible.
    EXPECT_TRUE(Ui::IsVisible(Of(Panel()->_playButton)));
    EXPECT_FALSE(Ui::IsVisible(Of(Panel()->_pauseButton)));
    Click(Of(Panel()->_playButton));
    EXPECT_TRUE(Video().EventPlayer().IsPlaying());
    EXPECT_TRUE(Channel(0).IsPlaying());
    EXPECT_TRUE(Channel(1).IsPlaying());
    EXPECT_TRUE(Ui::IsVisible(Of(Panel()->_pauseButton)));
}

TEST_F(ControlPanelTest, RewindGoesBackThirtySecondsOfVideoOnly) {
    Enter(false);
    // Thirty seconds back from about one second would fall before the start, so the rewind has to
    // stop at the beginning. The limit of 500 ms below leaves room for playback that resumes after
    // the seek.
    ASSERT_TRUE(Engine::RunUntil([] { return Video().EventPlayer().CurrentTimeMs() >= 1000; }));
    // The music's time is taken before the rewind: it must not be lower afterwards, which shows
    // that only the video went back.
    const double music = Channel(0).CurrentTimeMs();
    Back();
    Click(Of(Panel()->_rewindButton));
    // Both conditions are needed before the time is read: the stall has to be over and the player
    // has to have finished seeking.
    ASSERT_TRUE(Engine::RunUntil([] { return !Video().IsStalled() && !Video().EventPlayer().IsSeeking(); }));
    EXPECT_LT(Video().EventPlayer().CurrentTimeMs(), 500);
    EXPECT_GE(Channel(0).CurrentTimeMs(), music);
}

TEST_F(ControlPanelTest, WithLoopOnTheVideoStartsAgainAndTheSceneStays) {
    Enter(false);
    Back();
    Object* loop = Of(Panel()->_loopToggle);
    EXPECT_TRUE(Ui::IsVisible(loop));
    Click(loop);
    EXPECT_TRUE(_scene->Looping());
    // Passing 1500 ms first makes the later drop below 500 ms proof of a restart; at the beginning
    // of playback the time is below 500 anyway.
    ASSERT_TRUE(Engine::RunUntil([] { return Video().EventPlayer().CurrentTimeMs() >= 1500; }));
    ASSERT_TRUE(Engine::RunUntil([] { return Video().EventPlayer().CurrentTimeMs() < 500; }, 20));
    // A little more time lets any late end-of-video handling show itself, such as leaving the
    // scene or clearing the current video.
    RunSeconds(0.2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "video");
    EXPECT_TRUE(Video().EventPlayer().IsPlaying());
    EXPECT_TRUE(Player().CurrentVideo.has_value());
}

TEST_F(ControlPanelTest, LeavingAsksFirstAndYesReturnsToTheMainMenu) {
    Enter(false);
    Back();
    Click(Of(Panel()->_exitButton));
    ASSERT_TRUE(PopUpController::IsActive());
    auto* popUp = PopUpController::Instance->Current()->GetComponent<DefaultPopUp>();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(Ui::VisibleText(Of(popUp->Description)), "Leave This Experience?");
    EXPECT_EQ(Ui::VisibleText(Of(popUp->ConfirmButton)), "Yes");
    EXPECT_EQ(Ui::VisibleText(Of(popUp->CancelButton)), "No");
    // A pop-up dims the panel and keeps clicks off it.
    CanvasGroup* group = Panel()->_panel.Get();
    EXPECT_FLOAT_EQ(group->alpha, 0.4f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    // Ui::Click is called directly because the helper expects the click to arrive. The video still
    // playing confirms that the pause button did nothing.
    EXPECT_FALSE(Ui::Click(Of(Panel()->_pauseButton)).reached);
    EXPECT_TRUE(Video().EventPlayer().IsPlaying());

    Click(Of(popUp->ConfirmButton));
    // Click has already run one frame; this second one gives the scene change time to complete
    // before the active scene is read.
    Engine::Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "main");
    EXPECT_FALSE(Player().CurrentVideo.has_value());
    EXPECT_FALSE(Channel(0).IsPlaying());
}

TEST_F(ControlPanelTest, AnsweringNoKeepsTheExperienceAndRestoresThePanel) {
    Enter(false);
    Back();
    Click(Of(Panel()->_exitButton));
    auto* popUp = PopUpController::Instance->Current()->GetComponent<DefaultPopUp>();
    Click(Of(popUp->CancelButton));
    EXPECT_FALSE(PopUpController::IsActive());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "video");
    // Closing the pop-up has to undo the dimming, from 0.4 back to 1, and make the panel usable
    // again.
    EXPECT_FLOAT_EQ(Panel()->_panel->alpha, 1.f);
    EXPECT_TRUE(Panel()->_panel->interactable);
}

TEST_F(ControlPanelTest, SkipsAreDisabledWhileTheLoadingOverlayIsUp) {
    Enter(false);
    Back();
    Engine::Frame();
    EXPECT_TRUE(Panel()->_rewindButton->interactable);
    EXPECT_TRUE(Panel()->_forwardButton->interactable);
    Loading::Instance->SetVisible(true);
    // The buttons pick up the overlay's state during a frame, so each change of the overlay is
    // followed by one before they are read.
    Engine::Frame();
    EXPECT_FALSE(Panel()->_rewindButton->interactable);
    EXPECT_FALSE(Panel()->_forwardButton->interactable);
    Loading::Instance->SetVisible(false);
    Engine::Frame();
    EXPECT_TRUE(Panel()->_forwardButton->interactable);
}

TEST_F(ControlPanelTest, PhoneShowsNoViewTogglesAndNoGuideSliderWithoutAGuide) {
    Enter(false);
    Back();
    Click(Of(Panel()->_configButton));  // the music slider set it up
    EXPECT_TRUE(Ui::IsVisible(Of(Panel()->_audioSlider)));
    EXPECT_FALSE(Ui::IsVisible(Of(Panel()->_guideSlider)));
    EXPECT_FALSE(Ui::IsVisible(Panel()->_guideLabel.Get()));
    EXPECT_FALSE(Ui::IsVisible(Panel()->_viewToggles.Get()));
    // Moving the music slider sets and stores the volume.
    Panel()->_audioSlider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(Settings::GetFloat("AudioVolume"), 0.25f);
    // The stored setting keeps the slider's plain 0.25, while the channel gets 0.6 of it, 0.15.
    // Comparing both catches a scaled value being saved by mistake.
    EXPECT_FLOAT_EQ(Channel(0).Volume(), 0.6f * 0.25f);

    // A phone panel that no scene has given a slider keeps its configuration button hidden.
    VideoControl* unused = _scene->_videoControl.Get();
    EXPECT_FALSE(Of(unused->_configButton)->ActiveSelf());
    // The true selects the guide slider. Setting it up also reveals the configuration button,
    // since there is now something to configure.
    unused->SetUpVolumeSlider(0.5f, true, {});
    EXPECT_TRUE(Of(unused->_configButton)->ActiveSelf());
    EXPECT_TRUE(Of(unused->_guideSlider)->ActiveSelf());
    EXPECT_FLOAT_EQ(unused->_guideSlider->Value(), 0.5f);
}

TEST_F(ControlPanelTest, HeadsetGuideSliderAndViewTogglesFollowTheirValues) {
    Enter(true, Guide());
    Back();
    VideoControl* panel = Panel();
    panel->ChangePanel(true);
    EXPECT_TRUE(Of(panel->_guideSlider)->ActiveInHierarchy());
    EXPECT_TRUE(panel->_viewToggles->ActiveInHierarchy());
    panel->_guideSlider->SetValue(0.7f);
    // Unlike the music, the guide reaches its channel unscaled here: 0.7 on the slider is 0.7 on
    // channel 1 and in the settings.
    EXPECT_FLOAT_EQ(Channel(1).Volume(), 0.7f);
    EXPECT_FLOAT_EQ(Settings::GetFloat("GuideVolume"), 0.7f);

    EXPECT_TRUE(panel->_freeLookToggle->IsOn());
    panel->_layingDownToggle->SetIsOn(true);
    EXPECT_EQ(ViewScroll::Instance->Mode(), ViewMode::LayingDown);
    ViewScroll::Instance->SetMode(ViewMode::MovieTheaterScreen);  // e.g. from the settings screen
    // The mode was changed without touching the panel, so its toggles catch up in the next frame,
    // and exactly one of the three is then on.
    Engine::Frame();
    EXPECT_TRUE(panel->_movieTheaterToggle->IsOn());
    EXPECT_FALSE(panel->_layingDownToggle->IsOn());
    EXPECT_FALSE(panel->_freeLookToggle->IsOn());

    // Without a loop action (the interactive scene) the loop toggle stays hidden.
    panel->Hide();
    // All five arguments are empty, so the rewind button has nothing to do either and stays hidden
    // like the loop toggle.
    panel->Show({}, {}, {}, {}, {});
    EXPECT_FALSE(Of(panel->_loopToggle)->ActiveSelf());
    EXPECT_FALSE(Of(panel->_rewindButton)->ActiveSelf());
}

TEST_F(ControlPanelTest, TheTheatreShowsTheVideoOnAFlatScreenAheadThatTheTouchpadPans) {
    Enter(true);
    // The touchpad is read from polled keys, so the input is installed in the order XrTest uses:
    // Input::BeginFrame first, then the XrDevice that depends on it.
    Engine::AddPhaseHandler(FramePhase::Input, [] { Input::BeginFrame(); });
    XrDevice::EnsureInstalled();
    Back();
    VideoControl* panel = Panel();
    Click(Of(panel->_configButton));
    Click(Of(panel->_movieTheaterToggle));
    ASSERT_EQ(ViewScroll::Instance->Mode(), ViewMode::MovieTheaterScreen);
    Object* window = SceneManager::FindObject("App/Playback/MovieTheaterWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->ActiveInHierarchy());
    Engine::Frame();

    // The screen shows the video's picture, the part straight ahead; a dark room hides the rest.
    auto* screen = window->Find("Screen")->GetComponent<PlaneRenderer>();
    auto* sphere = SceneManager::FindObject("App/Playback/AudioVisualPlayer/Sphere/Screen")->GetComponent<SphereRenderer>();
    ASSERT_TRUE(screen && sphere && sphere->material.texture);
    // The flat screen shares the sphere's texture and chooses its part of the picture through
    // uvRect.
    EXPECT_EQ(screen->material.texture, sphere->material.texture);
    const Rect ahead = screen->material.uvRect;
    EXPECT_NEAR(ahead.x + ahead.width / 2, 0.5f, 0.01f);
    EXPECT_NEAR(ahead.y + ahead.height / 2, 0.5f, 0.01f);
    // The screen covers 100 of the picture's 360 degrees, about 0.278 of its width. Centred on
    // 0.5, its left edge lies near 0.361.
    EXPECT_NEAR(ahead.width, 100.f / 360.f, 1e-3f);
    EXPECT_TRUE(window->Find("Room")->GetComponent<ShellRenderer>()->IsActiveAndEnabled());

    // The touchpad turns the picture: the screen shows another part of it.
    Input::SetKey(Key::Right, true);
    RunSeconds(0.5);
    Input::SetKey(Key::Right, false);
    Engine::Frame();
    // Only the size of the shift is tested, not its direction. The limit of 0.03 is well above the
    // 0.01 allowed for the centring, so rounding cannot pass for a pan.
    EXPECT_GT(std::fabs(screen->material.uvRect.x - ahead.x), 0.03f);
    Input::SetKey(Key::Up, true);
    RunSeconds(0.5);
    Input::SetKey(Key::Up, false);
    Engine::Frame();
    EXPECT_GT(std::fabs(screen->material.uvRect.y - ahead.y), 0.03f);

    Click(Of(panel->_freeLookToggle));
    EXPECT_FALSE(window->ActiveInHierarchy());
}

TEST_F(ControlPanelTest, VolumeSlidersFillUpToAKnobAtTheirValueAndFollowAPress) {
    for (const bool headset : {true, false}) {
        // Each device kind boots afresh, so what the previous round set up is cleared first.
        Clean();
        Enter(headset, Guide());
        Back();
        Click(Of(Panel()->_configButton));
        for (const bool guide : {false, true}) {
            Slider* slider = (guide ? Panel()->_guideSlider : Panel()->_audioSlider).Get();
            const std::string where = std::string(headset ? "headset " : "phone ") + (guide ? "guide" : "music");
            ASSERT_TRUE(Ui::IsVisible(slider->GetObject())) << where;
            slider->SetValue(0.25f);
            // The rectangles below come from the layout, which has to be redone after the value
            // changes.
            Ui::ForceLayout();
            // In the slider's canvas: the fill starts where the track starts and ends under the
            // knob, which sits a quarter of the way along; all of it within the slider.
            ASSERT_TRUE(slider->fillRect.Alive() && slider->handleRect.Alive()) << where << ": a fill and a knob";
            auto rect = [](const RectTransform* rt) { return rt->CanvasRect(); };
            const Rect whole = rect(slider->GetComponent<RectTransform>());
            const Rect fill = rect(slider->fillRect.Get()), knob = rect(slider->handleRect.Get());
            EXPECT_NEAR(fill.xMin(), whole.xMin(), 1) << where;
            EXPECT_NEAR(fill.xMax(), knob.center().x, 1) << where;
            // The knob stays inside the slider, so its centre travels the slider's width less one
            // knob width. With a slider 200 wide and a knob 40 wide, a quarter puts the centre at
            // 20 + 0.25 * 160 = 60, and (60 - 20) / 160 gives 0.25 again.
            EXPECT_NEAR((knob.center().x - whole.xMin() - knob.width / 2) / (whole.width - knob.width), 0.25f, 0.01f) << where;
            EXPECT_GE(fill.yMin(), whole.yMin()) << where;
            EXPECT_LE(fill.yMax(), whole.yMax()) << where;
            EXPECT_LT(fill.height, knob.height) << where << ": a track under a round knob";
            EXPECT_NEAR(knob.width, knob.height, 0.5f) << where;
            // A press in the middle of the slider moves it there, and the volume with it.
            Click(slider->GetObject());
            EXPECT_NEAR(slider->Value(), 0.5f, 0.02f) << where;
            EXPECT_NEAR(Settings::GetFloat(guide ? "GuideVolume" : "AudioVolume"), 0.5f, 0.02f) << where;
            Ui::ForceLayout();
            // At one half the knob's inset cancels out: 20 + 0.5 * 160 = 100, the middle of a
            // slider 200 wide, so the fill must end there.
            EXPECT_NEAR(rect(slider->fillRect.Get()).xMax(), whole.center().x, 1) << where;
        }
    }
}

}  // namespace
}  // namespace lv::test
