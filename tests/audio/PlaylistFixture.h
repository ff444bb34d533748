/*
 * Sets up a temporary media folder, a settings store and an analytics sink, then builds the app's
 * scenes on them so that playlist tests can run the real manager. SetUp only prepares files and
 * global services; each test calls Boot itself, which loads the scenes and waits for the
 * catalogue. The helpers after Boot read the singletons and the catalogue it brings up, so they
 * are for use after it. Engine, paths, settings and the sink are global, which is why the state is
 * cleaned both before and after a test.
 */
#pragma once
// The playlist manager on the app-wide object as the boot scene builds it, over the real
// audio channels (headless, on the simulated clock) and a catalogue of short real tracks:
// "a", "b", "c" and "d" last 8 s each, "short" and "brief" 3 s; "gone" has no file and "noise" is a
// text file named like a track.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/PlaylistManager.h"
#include "data/Analytics.h"
#include "data/Auth.h"
#include "data/Database.h"
#include "layout/BrandAndPopUps.h"
#include "layout/LoadingOverlay.h"
#include "layout/Placeholders.h"
#include "layout/VideoSceneLayout.h"
#include "menus/mobileStates.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/fs/TempDir.h"
#include "platform/media/MediaSystem.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Ui.h"
#include "platform/media/MediaFiles.h"
#include "playback/AudioController.h"
#include "shell/BrandManager.h"
#include "shell/GlobalUtils.h"
#include "shell/SceneController.h"
#include "store/ContentDownloader.h"
#include "store/ImageDownloader.h"

namespace lv::test {

// Seconds per simulated frame; RunSeconds turns durations into frame counts with the clock's step.
inline constexpr float kPlaylistStep = 1.f / 72.f;

// A sine of `seconds` at `amplitude`, as an MP3 like the packaged tracks.
inline std::string Tone(double seconds, double amplitude, int hz = 440) {
    // The name carries all three parameters, so different tones get different files: 8 s at 0.5
    // gives `tone-8.000000-0.500000-440.mp3`.
    const std::string name = "tone-" + std::to_string(seconds) + "-" + std::to_string(amplitude) + "-" +
                             std::to_string(hz) + ".mp3";
    // The expression makes one channel and `-ac 2` turns it into stereo. The inner quotes keep the
    // brackets and asterisks of the formula together as one argument. SetUp takes an empty result
    // to mean that the file could not be made.
    return MadeWithFfmpeg(name, "-f lavfi -i \"aevalsrc=" + std::to_string(amplitude) + "*sin(2*PI*" +
                                    std::to_string(hz) + "*t):s=48000:d=" + std::to_string(seconds) +
                                    "\" -ac 2 -c:a libmp3lame -b:a 192k -f mp3");
}

class PlaylistFixture : public ::testing::Test {
protected:
    using Audio = FbDatabase::Audio;
    TempDir tmp;
    // In order of playing, with repeats kept, so its size counts the starts. Each test has its own
    // fixture object and begins with an empty list.
    std::vector<std::string> played;  // the "audio" parameter of every AUDIO_PLAY

    void SetUp() override {
        Clean();
        namespace fs = std::filesystem;
        const std::string video = MediaFile(MediaKind::VideoOnly);
        const std::string eight = Tone(8, 0.5), three = Tone(3, 0.5);
        // Skipping leaves SetUp here, but TearDown still runs, so it has to work with settings
        // that were never opened.
        if (video.empty() || eight.empty() || three.empty()) GTEST_SKIP() << "no media files: ffmpeg is not available";
        Paths::Reset();
        Paths::SetDataDir(tmp / "data");
        Paths::SetCacheDir(tmp / "cache");
        Paths::SetMediaDir(tmp / "media");
        const fs::path audio = tmp / "media" / "StaticData" / "Audio";
        fs::create_directories(audio);
        fs::copy_file(video, tmp / "media" / "MainMenu.mp4");
        // The file name is the track's key and its Hash in the catalogue below; the three must
        // agree for a track to be found.
        for (const char* id : {"a", "b", "c", "d"}) fs::copy_file(eight, audio / (std::string(id) + ".mp3"));
        fs::copy_file(three, audio / "short.mp3");
        fs::copy_file(three, audio / "brief.mp3");
        // This file exists but holds no sound, whereas "gone" gets no file at all: two different
        // ways for a track to fail.
        std::ofstream(audio / "noise.mp3") << "this is plain text, not sound\n";
        // Order is not the order of writing: "brief" has 8 and so ranks after "gone" (6) and
        // "noise" (7), though it is written before them. Tracks from "d" on have no Tags. The
        // temporary stream closes at the end of this statement, so the file is complete before
        // anything reads it.
        std::ofstream(tmp / "media" / "StaticData" / "out.json") << R"({
  "AudioDict": {
    "a": {"Title": "Track A", "Hash": "a", "Order": 1, "Tags": ["Calm"]},
    "b": {"Title": "Track B", "Hash": "b", "Order": 2, "Tags": ["Calm"]},
    "c": {"Title": "Track C", "Hash": "c", "Order": 3, "Tags": ["Sleep"]},
    "d": {"Title": "Track D", "Hash": "d", "Order": 4},
    "short": {"Title": "Short Track", "Hash": "short", "Order": 5},
    "brief": {"Title": "Brief Track", "Hash": "brief", "Order": 8},
    "gone": {"Title": "Gone Track", "Hash": "gone", "Order": 6},
    "noise": {"Title": "Noise Track", "Hash": "noise", "Order": 7}
  },
  "TagDict": {"Calm": {"Order": 1}, "Sleep": {"Order": 2}}
})";
        // The media system is told its folder separately from Paths; both must name the same one.
        MediaSystem::SetMediaFolder((tmp / "media").string());
        Settings::Open(tmp / "settings.db");
        Settings::DeleteAll();
        // The sink captures this fixture, so it must not outlive it; TearDown clears it. An
        // "audio" parameter without text is recorded as "-", which keeps the count right.
        Analytics::Sink = [this](const AnalyticsEvent& e) {
            if (e.name != "AUDIO_PLAY") return;
            for (const auto& p : e.parameters)
                if (p.key == "audio") played.push_back(p.text.value_or("-"));
        };
    }

    void TearDown() override {
        // The engine goes first, while settings, paths and the sink are still in place for
        // whatever its objects do on the way out. A derived fixture that overrides TearDown must
        // call this one.
        Clean();
        Analytics::Sink = nullptr;
        Settings::Close();
        Paths::Reset();
    }

    static void Clean() {
        Engine::Reset();
        Time::UseSimulated(kPlaylistStep);
        MediaSystem::SetHeadless(true);
        BrandManager::ResetForTests();
        Auth::User.reset();
    }

    // The app-wide object with the playback services and the manager; the main scene holds
    // the phone navigation state.
    void Boot() {
        BrandManager::SetFormFactor(false);
        Ui::SetScreenSize({1080, 1920});
        Ui::EnsureInstalled();
        // Registering only stores the builder; it runs when the scene is loaded further down.
        SceneManager::AddBuildScene("boot", [] {
            BuildScope scope;
            Object* app = Object::Create("App");
            app->AddComponent<GlobalUtils>();
            // These names must match the scenes registered below, and their order sets the index
            // of each.
            app->AddComponent<SceneController>()->_scenes = {{"start"}, {"main"}, {"video"}, {"interactive"}};
            BuildLoadingOverlay(app);
            BuildBrandAndPopUps(app);
            app->AddComponent<Auth>();
            app->AddComponent<ImageDownloader>();
            app->AddComponent<ContentDownloader>();
            BuildPlaybackServices(app);
            // Added last, after the playback services and the downloaders are on the object.
            app->AddComponent<PlaylistManager>();
        });
        SceneManager::AddBuildScene("start", [] { BuildPlaceholderScene("Start"); });
        SceneManager::AddBuildScene("main", [] {
            BuildPlaceholderScene("MainMenu");
            Object::Create("Navigation")->AddComponent<mobileStates>();
        });
        SceneManager::AddBuildScene("video", [] { BuildPlaceholderScene("Video"); });
        SceneManager::AddBuildScene("interactive", [] { BuildPlaceholderScene("InteractiveScene"); });
        // Boot has to come before main: it creates the app object, which stays when main is
        // loaded, as the instance checks below confirm.
        SceneManager::LoadSceneNow("boot");
        SceneManager::LoadSceneNow("main");
        Engine::Frame();
        ASSERT_NE(PlaylistManager::Instance, nullptr);
        ASSERT_NE(AudioController::Instance, nullptr);
        // The catalogue is not there at once after loading, so frames run until it is. Track
        // depends on this wait.
        ASSERT_TRUE(Engine::RunUntil([] { return Database::CachedPlaylist() != nullptr; })) << "no playlist read";
    }

    static PlaylistManager& Manager() { return *PlaylistManager::Instance; }
    // Channel 0 is the music channel. `at` throws if there are no channels, instead of reading
    // past the end.
    static MediaPlayer& Channel() { return AudioController::Instance->Channels.at(0)->Player(); }
    static mbStates State() { return mobileStates::Instance->currentState; }

    // The catalogue's track `id`.
    static Audio Track(const std::string& id) {
        const auto experiences = Database::LoadedExperiences();
        if (experiences && experiences->AudioDict)
            if (auto it = experiences->AudioDict->find(id); it != experiences->AudioDict->end()) {
                // The catalogue's entries carry no Id in the JSON, only their key, so it is filled
                // in here on a copy and the loaded catalogue stays as it was.
                Audio a = it->second;
                a.Id = id;
                return a;
            }
        // A function that returns a value cannot use the ASSERT macros, so the test is marked
        // failed and goes on with an empty track.
        ADD_FAILURE() << "no track " << id << " in the catalogue";
        return {};
    }
    static std::vector<Audio> Tracks(std::initializer_list<const char*> ids) {
        std::vector<Audio> list;
        for (const char* id : ids) list.push_back(Track(id));
        return list;
    }
    // The Ids of the manager's list, in order.
    static std::vector<std::string> Ids() {
        std::vector<std::string> ids;
        for (const Audio& a : Manager().AudioPlaylist()) ids.push_back(a.Id.value_or(""));
        return ids;
    }
    // Gives an empty string both when nothing is playing and when the playing track has no Id.
    static std::string PlayingId() { return Manager().PlayingAudio ? Manager().PlayingAudio->Id.value_or("") : ""; }

    // The 0.5 rounds to the nearest frame: 1 s at 1/72 s is 72 frames even if the division comes
    // out slightly below. Less than half a frame runs none.
    static void RunSeconds(double seconds) { Engine::RunFrames(static_cast<int>(seconds / Time::DeltaTime() + 0.5)); }
    // Waits until the music channel plays `id` from its start.
    static bool UntilPlaying(const std::string& id) {
        // The manager's choice alone is not enough: the channel must also be playing and know a
        // duration, which means the file was opened. Returns false if that does not happen before
        // RunUntil gives up.
        return Engine::RunUntil([&] { return PlayingId() == id && Channel().IsPlaying() && Channel().DurationMs() > 0; });
    }
};

}  // namespace lv::test
