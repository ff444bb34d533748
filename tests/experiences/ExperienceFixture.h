#pragma once
// The interactive scene as the app builds it, over the playback services of the app-wide
// object and a small catalogue of real media files: an item "trip" with three videos and
// two voice tracks, the music "tones" offered with it, and the experiences a test adds.
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "experiences/InteractiveLoader.h"
#include "experiences/InteractivePrefab.h"
#include "input/InputController.h"
#include "layout/ExperienceTemplates.h"
#include "layout/InteractiveSceneLayout.h"
#include "playback/PlaybackFixture.h"
#include "playback/VideoControl.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace lv::test {

inline constexpr const char* kTripCatalogue = R"({
  "AudioDict": {
    "tones": {"Title": "Tones", "Hash": "tones", "Url": "https://example.invalid/tones"},
    "other": {"Title": "Other", "Hash": "voice", "Url": "https://example.invalid/other"}
  },
  "InteractiveDict": {
    "trip": {"Title": "The Trip", "Hash": "trip", "CommonAudios": ["tones", "other"],
      "Videos": [{"Title": "Trip 1", "Hash": "sky"}, {"Title": "Trip 2", "Hash": "sky"}, {"Title": "Trip 3", "Hash": "sky"}],
      "Audios": [{"Title": "Voice 1", "Hash": "voice"}, {"Title": "Voice 2", "Hash": "voice"}]},
    "short": {"Title": "Too Short", "Hash": "short", "CommonAudios": ["tones"],
      "Videos": [{"Title": "Short 1", "Hash": "sky"}], "Audios": [{"Title": "Voice 1", "Hash": "voice"}]},
    "lost": {"Title": "Lost Files", "Hash": "lost", "CommonAudios": ["tones"],
      "Videos": [{"Title": "Lost Video", "Hash": "not-there"}], "Audios": []},
    "broken": {"Title": "Broken File", "Hash": "broken", "CommonAudios": ["tones"],
      "Videos": [{"Title": "Broken Video", "Hash": "broken"}], "Audios": []},
    "bare": {"Title": "No Music", "Hash": "bare", "Videos": [{"Title": "Bare 1", "Hash": "sky"}]},
    "walk": {"Title": "The Walk", "Hash": "walk", "CommonAudios": ["tones"],
      "Videos": [{"Title": "Walk 1", "Hash": "walk-a"}, {"Title": "Walk 2", "Hash": "walk-b"}, {"Title": "Walk 3", "Hash": "walk-c"}]},
    "breath": {"Title": "Breathe", "Hash": "breath", "CommonAudios": ["tones"],
      "Videos": [{"Title": "Breathe 1", "Hash": "sky"}], "Audios": [{"Title": "Voice 1", "Hash": "voice"}]}
  }
})";

class ExperienceTest : public PlaybackTest {
protected:
    // Templates the loader gets in place of the app's (empty: the app's own).
    std::vector<InteractiveTemplate> templates;
    // The loader's development index (negative: the layout's).
    int selectedForDebug = -1;

    void SetUp() override {
        PlaybackTest::SetUp();
        if (IsSkipped()) return;
        std::ofstream(_dir / "StaticData" / "out.json") << kTripCatalogue;
        const std::string notMedia = MediaFile(MediaKind::NotMedia);
        std::filesystem::copy_file(notMedia, _dir / "StaticData" / "Audio" / "broken.mp3");
    }

    // The app-wide object, the main scene, and the real interactive scene (with `templates`
    // when the test gave some).
    void BootInteractive() {
        Boot();
        Engine::AddPhaseHandler(FramePhase::Input, [] { Input::BeginFrame(); });
        SceneManager::AddNamedScene("interactive-real", [this] {
            BuildInteractiveScene();
            Object* root = SceneManager::FindObject("InteractiveScene");
            auto* loader = root ? root->GetComponent<InteractiveLoader>() : nullptr;
            if (!templates.empty() && loader) loader->_interactivePrefabs = templates;
            if (selectedForDebug >= 0 && loader) loader->_selectedForDebug = selectedForDebug;
        });
        SceneController::Instance->_scenes[3] = {"interactive-real"};
        Database::GetExperiences([](const FbDatabase::Experiences&) {});
        ASSERT_TRUE(Engine::RunUntil([] { return Database::LoadedExperiences() != nullptr; })) << "no catalogue";
    }

    static const FbDatabase::Interactive* Item(const std::string& id) {
        for (const auto* i : Database::LoadedExperiences()->Interactives())
            if (i->Id == id) return i;
        return nullptr;
    }
    static const FbDatabase::Audio* Track(const std::string& id) {
        for (const auto* a : Database::LoadedExperiences()->Audios())
            if (a->Id == id) return a;
        return nullptr;
    }

    // Starts the item as the interactive screen does and waits until its experience runs.
    void Start(const std::string& id, const char* music = "tones") {
        InteractiveLoader::LoadInteractive(Item(id), music ? Track(music) : nullptr);
        ASSERT_TRUE(Engine::RunUntil([] { return Loader() && Loader()->Instantiated(); })) << "no experience for " << id;
    }
    static InteractiveLoader* Loader() { return InteractiveLoader::Instance.Get(); }
    static InteractivePrefab* Experience() { return Loader() ? Loader()->Instantiated() : nullptr; }
    static std::string Scene() { return SceneManager::GetActiveScene().name; }
    static void Back() { InputController::OnEscape.Invoke(); }
    static void Click(Button* b) {
        Ui::ForceLayout();
        ASSERT_TRUE(b && Ui::Click(b->GetObject()).reached);
        Engine::Frame();
    }
    static std::string FileOf(const MediaPlayer& p) { return std::filesystem::path(p.MediaPath()).stem().string(); }
    static bool Playing(const MediaPlayer& p) { return p.IsOpened() && p.IsPlaying(); }
};

// An experience whose chapters the test writes.
template <class Setup> InteractiveTemplate TestTemplate(const std::string& id, Setup setup) {
    struct Scripted : InteractivePrefab {
        std::function<void(InteractivePrefab&)> build;
        void InitializeChapters() override {
            if (build) build(*this);
        }
    };
    return {id, Template("Scripted", [id, setup](Object& root) {
                auto* e = root.AddComponent<Scripted>();
                e->Id = id;
                e->build = setup;
            })};
}

}  // namespace lv::test
