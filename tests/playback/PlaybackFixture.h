/*
 * Gives the playback tests a small running app on simulated time. SetUp lays out media files in a
 * folder of its own and points the process-wide paths, media system and settings at it; Boot,
 * called by the test itself, then builds the scenes and the services behind the Instance pointers.
 * From there tests start playback through Player and move time on frame by frame with the Run
 * helpers. TearDown resets the shared state so that the next test does not inherit it.
 */
#pragma once
// The playback services as the boot scene builds them, the real video scene, and small real
// media files laid out as the app installs them (media folder root and StaticData/Audio).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>
#include <string>
#include <thread>

#include "data/Audio.h"
#include "data/Database.h"
#include "data/Video.h"
#include "layout/BrandAndPopUps.h"
#include "layout/LoadingOverlay.h"
#include "layout/Placeholders.h"
#include "layout/VideoSceneLayout.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/media/MediaFiles.h"
#include "platform/media/MediaSystem.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Ui.h"
#include "platform/xr/Input.h"
#include "platform/xr/XrDevice.h"
#include "playback/AudioController.h"
#include "playback/AudioVisualPlayer.h"
#include "playback/VideoController.h"
#include "playback/ViewScroll.h"
#include "shell/BrandManager.h"
#include "shell/GlobalUtils.h"
#include "shell/Loading.h"
#include "shell/PopUpController.h"
#include "shell/SceneController.h"
#include "store/ImageDownloader.h"

namespace lv::test {

// RunSeconds divides by the same step that Clean gives to the clock, so seconds turn into the
// right number of frames.
inline constexpr float kPlaybackStep = 1.f / 72.f;

class PlaybackTest : public ::testing::Test {
protected:
    // Headset unless a test says otherwise before calling Boot.
    bool vr = true;

    // Boot is left to the test, so that it can first change vr or create objects that the scenes
    // should find.
    void SetUp() override {
        Clean();
        namespace fs = std::filesystem;
        const std::string video = MediaFile(MediaKind::VideoOnly);
        const std::string sound = MediaFile(MediaKind::SoundOnly);
        // This skip returns before _dir is set, and TearDown still runs after it, hence the check
        // for an empty path there.
        if (video.empty() || sound.empty()) GTEST_SKIP() << "no media files: ffmpeg is not available";
        // The process id keeps test processes that run side by side out of each other's folder.
        _dir = fs::path(LV_BINARY_DIR) / "playback-test" / std::to_string(::getpid());
        fs::remove_all(_dir);
        fs::create_directories(_dir / "StaticData" / "Audio");
        fs::copy_file(video, _dir / "MainMenu.mp4");
        // The picture file also gets an .mp3 name, since that is the path under which the player
        // opens the hash sky.
        fs::copy_file(video, _dir / "StaticData" / "Audio" / "sky.mp3");
        fs::copy_file(sound, _dir / "StaticData" / "Audio" / "tones.mp3");
        fs::copy_file(sound, _dir / "StaticData" / "Audio" / "voice.mp3");
        fs::create_directories(_dir / "StaticData" / "Thumb");
        const std::string thumb = (_dir / "StaticData" / "Thumb" / "sky.jpg").string();
        const std::string make = "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c=blue:s=64x32 "
                                 "-frames:v 1 '" + thumb + "'";
        if (std::system(make.c_str()) != 0) GTEST_SKIP() << "cannot make a thumbnail";
        Paths::SetMediaDir(_dir);
        Paths::SetDataDir(_dir / "data");
        MediaSystem::SetMediaFolder(_dir.string());
        Settings::Open(_dir / "settings.db");
        Settings::DeleteAll();
    }

    void TearDown() override {
        // The engine is reset while the settings and the media folder are still there, in case
        // anything torn down uses them.
        Clean();
        Settings::Close();
        Paths::Reset();
        std::error_code ec;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
    }

    static void Clean() {
        Engine::Reset();
        Time::UseSimulated(kPlaybackStep);
        MediaSystem::SetHeadless(true);
        MediaSystem::SetSimulatedSeekSeconds(0);
        BrandManager::ResetForTests();
        XrDevice::Reset();
        Input::Reset();
    }

    // The app-wide object with the scene switcher, the overlay, the pop-ups and playback;
    // the scenes of the switcher; then the main scene.
    void Boot() {
        BrandManager::SetFormFactor(vr);
        Ui::SetScreenSize(vr ? Vec2{1920, 1080} : Vec2{1080, 1920});
        Ui::EnsureInstalled();
        SceneManager::AddBuildScene("boot", [] {
            BuildScope scope;
            Object* app = Object::Create("App");
            app->AddComponent<GlobalUtils>();
            app->AddComponent<SceneController>()->_scenes = {{"start"}, {"main"}, {"video"}, {"interactive"}};
            BuildLoadingOverlay(app);
            BuildBrandAndPopUps(app);
            app->AddComponent<ImageDownloader>();
            BuildPlaybackServices(app);
        });
        SceneManager::AddBuildScene("start", [] { BuildPlaceholderScene("Start"); });
        SceneManager::AddBuildScene("main", [] { BuildPlaceholderScene("MainMenu"); });
        SceneManager::AddBuildScene("video", BuildVideoScene);
        SceneManager::AddBuildScene("interactive", [] { BuildPlaceholderScene("InteractiveScene"); });
        // The boot scene goes first because its App object carries the services; the checks below
        // expect them to outlive the change to main.
        SceneManager::LoadSceneNow("boot");
        SceneManager::LoadSceneNow("main");
        Engine::Frame();
        ASSERT_NE(AudioVisualPlayer::Instance, nullptr);
        ASSERT_NE(VideoController::Instance, nullptr);
        ASSERT_NE(AudioController::Instance, nullptr);
    }

    // The hash names the sky.mp3 made in SetUp. Hosts under .invalid never resolve, so a test
    // cannot pass by streaming.
    static FbDatabase::Video Sky(bool watermarked = false) {
        FbDatabase::Video v;
        v.Id = "v1";
        v.Title = "Calm Sky";
        v.Hash = "sky";
        v.Url = "https://example.invalid/sky";
        v.Watermarked = watermarked;
        return v;
    }
    // The hash has to be the name of a copied file without its extension. The address is filled in
    // because a guide without one counts as no guide.
    static FbDatabase::Audio Track(const char* hash, FbDatabase::ContentType type) {
        FbDatabase::Audio a;
        a.Id = hash;
        a.Title = hash;
        a.Hash = hash;
        a.Url = std::string("https://example.invalid/") + hash;
        a.ContentType = type;
        return a;
    }
    static FbDatabase::Audio Music() { return Track("tones", FbDatabase::ContentType::Audio); }
    static FbDatabase::Audio Guide() { return Track("voice", FbDatabase::ContentType::Guide); }

    // Engine::RunUntil with a look at the state after every frame (not before the first).
    static bool RunUntilWatching(const std::function<bool()>& pred, const std::function<void()>& each) {
        // RunUntil asks the predicate once before any frame, and that call only clears the flag.
        // Later on each runs ahead of pred, so it also sees the frame that ends the wait.
        bool first = true;
        return Engine::RunUntil([&] {
            if (!std::exchange(first, false)) each();
            return pred();
        });
    }
    static void RunSeconds(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.3 s is 21.6 steps, 22.1 after the addition, so
        // 22 frames.
        Engine::RunFrames(static_cast<int>(seconds / kPlaybackStep + 0.5));
    }

    // These accessors need Boot to have run, since it creates the instances.
    static AudioVisualPlayer& Player() { return *AudioVisualPlayer::Instance; }
    static VideoController& Video() { return *VideoController::Instance; }
    static AudioController& Audio() { return *AudioController::Instance; }
    static MediaPlayer& Channel(int i) { return Audio().Channels.at(static_cast<size_t>(i))->Player(); }

    // Starts an experience and waits until the player has left its loading phase.
    void StartAndLoad(const FbDatabase::Video& video, std::optional<FbDatabase::Audio> music,
                      std::optional<FbDatabase::Audio> guide) {
        Player().LoadAndPlay(video, music, guide);
        ASSERT_TRUE(Engine::RunUntil([] { return !Player().IsLoading(); })) << "the experience never finished loading";
    }

    std::filesystem::path _dir;
};

}  // namespace lv::test
