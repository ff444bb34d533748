#include "app/App.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>

#include <fmt/format.h>

#include "app/AppCommands.h"
#include "app/FramePacer.h"
#include "app/WindowInput.h"
#include "app/ScriptRunner.h"
#include "data/Analytics.h"
#include "data/BuildSettings.h"
#include "layout/AppScenes.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/fs/Paths.h"
#include "platform/media/MediaSystem.h"
#include "platform/media/Microphone.h"
#include "platform/render/Renderer.h"
#include "platform/settings/Settings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "platform/xr/Input.h"
#include "platform/xr/XrDevice.h"
#include "playback/PlaybackCommands.h"
#include "shell/Application.h"
#include "shell/BrandManager.h"
#include "startup/StartScene.h"

namespace lv {

namespace {
AppOptions g_options;
bool g_quit = false;
bool g_closed = false;  // the window was closed
int g_quitCode = 0;

// The phone's screen: --screen, else a 9:19.5 phone.
Vec2 PhoneScreen(const AppOptions& o, bool headless) {
    if (o.screenWidth > 0 && o.screenHeight > 0)
        return {static_cast<float>(o.screenWidth), static_cast<float>(o.screenHeight)};
    return headless ? Vec2{1080, 2340} : Vec2{480, 1040};  // 9:19.5
}

WindowOptions WindowFor(const AppOptions& o, bool hidden) {
    WindowOptions w;
    w.formFactor = o.formFactor == "phone" ? FormFactor::Phone : FormFactor::VR;
    w.hidden = hidden;
    w.title = "Lumivale";  // the brand's name once it is loaded
    if (w.formFactor == FormFactor::Phone) {
        // The phone's shape, at most 1040 pixels high (a desktop's screen; the frames that
        // screenshots and checks draw stay cheap).
        Vec2 screen = PhoneScreen(o, false);
        if (screen.y > 1040) screen = screen * (1040 / screen.y);
        w.width = static_cast<int>(std::lround(screen.x));
        w.height = static_cast<int>(std::lround(screen.y));
    }
    return w;
}

// Headless runs open an off-screen renderer only when a picture is asked for.
bool EnsureRenderer(std::string* why) {
    if (Renderer::IsInitialized()) return true;
    if (!Renderer::Init(WindowFor(g_options, true), why)) return false;
    Renderer::Install();
    return true;
}

ScriptHost MakeHost() {
    ScriptHost host;
    host.click = [](Object* o) -> std::string {
        ClickResult r = Ui::Click(o);
        if (r.reached) return {};
        if (Object* hit = r.hit.Get()) return "covered by " + hit->Path();
        return "not on an active canvas or not clickable";
    };
    host.type = [](Object* o, const std::string& text) -> std::string {
        // Typing ends with no Enter (a script's `key enter` is its own step): Enter may act, as
        // in the login form, where it moves on or signs in.
        return Ui::Type(o, text, /*submit=*/false) ? std::string() : "not a text field that takes input";
    };
    host.ownText = [](Object* o) -> std::optional<std::string> {
        auto* t = o->GetComponent<Text>();
        if (!t || !t->IsActiveAndEnabled() || !Ui::IsVisible(o)) return std::nullopt;
        return t->GetText();
    };
    host.isVisible = [](Object* o) { return Ui::IsVisible(o); };
    host.beforeKey = [](int key) {
        if (static_cast<Key>(key) != Key::Enter) return;
        if (Object* sel = EventSystem::Selected())
            if (auto* field = sel->GetComponent<InputField>()) field->Submit();
    };
    host.screenshot = [](const std::string& file) -> std::string {
        std::string why;
        if (!EnsureRenderer(&why)) return why;
        return Renderer::Screenshot(file, &why) ? std::string() : why;
    };
    return host;
}

bool Boot(const AppOptions& o, std::ostream& out) {
    Paths::Options folders;
    if (!o.dataDir.empty()) folders.dataDir = o.dataDir;
    if (!o.cacheDir.empty()) folders.cacheDir = o.cacheDir;
    if (!o.mediaDir.empty()) folders.mediaDir = o.mediaDir;
    Paths::Configure(folders);
    // Brands, themes and the catalogue come from the media folder: name it when it is missing.
    if (std::error_code ec; !std::filesystem::is_directory(Paths::MediaDir(), ec)) {
        out << "The media folder " << Paths::MediaDir().string() << " does not exist"
            << (o.mediaDir.empty() ? "" : " (--media-dir)") << std::endl;
        return false;
    }

    // The stored settings at once, so a damaged file is dealt with (and said) at start-up.
    Settings::Open(Paths::DataDir() / "settings.db");
    BrandManager::SetFormFactor(o.formFactor != "phone");
    std::string why;
    if (!BuildSettings::Load(o.settingsFile.empty() ? std::filesystem::path{} : std::filesystem::path(o.settingsFile), &why)) {
        out << why << std::endl;
        return false;
    }
    if (!BrandManager::LoadBrand(o.brand, &why)) {
        out << why << std::endl;
        return false;
    }
    Application::SetQuitHandler([] { App::Quit(); });
    if (o.headless) Time::UseSimulated(1.f / 72.f);
    else Time::UseReal();
    MediaSystem::SetHeadless(o.headless);
    MediaSystem::SetMediaFolder(Paths::MediaDir().string());
    if (!o.microphoneFile.empty() && !Microphone::SetInputFile(o.microphoneFile)) {
        out << "--microphone-file " << o.microphoneFile << ": not a sound file that can be read" << std::endl;
        return false;
    }
    Microphone::SetAvailable(!o.noMicrophone);

    // The window's events first in every frame, then the devices, then the UI's pointers.
    WindowInput::Install(!o.headless, [] { g_closed = true; });
    // Headset: the 16:9 view; phone: portrait, in the phone layout's units.
    Ui::SetScreenSize(BrandManager::IsVR() ? Vec2{1920, 1080} : PhoneScreen(o, true));
    Ui::EnsureInstalled();
    XrDevice::SetGazeOnly(o.gaze);
    XrDevice::SetDevelopment(o.dev);
    // Usage events: "editor" only in the development environment; queued durably in the
    // data folder (uploaded when an endpoint is configured).
    Analytics::Editor = o.dev;
    Analytics::Sink = &AnalyticsSdk::Send;
    // No mouse in a headless run: the view's centre (gaze) points, as on a headset.
    if (o.headless) Input::SetMousePresent(false);

    RegisterAppCommands();
    RegisterAppScenes();
    SceneManager::LoadSceneNow(0);
    if (!o.play.empty()) {
        // Straight into the video: the start scene, which the bootstrap loads after its first
        // frame, must not start the menu's background video in its place (its opening step
        // counts as done), and it goes before it has asked anything of the user.
        StartScene::IntroAndDisclaimerDone = true;
        Engine::Frame();
        std::vector<std::string> items;
        for (size_t start = 0;;) {
            const size_t comma = o.play.find(',', start);
            items.push_back(o.play.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (std::string why = PlaybackCommands::Play(items); !why.empty()) {
            out << "--play " << o.play << ": " << why << std::endl;
            return false;
        }
    }
    return true;
}
}  // namespace

namespace {
// Window runs: every frame ends paced to the device's rate, scripts' frames included; the
// title shows the brand (and with --dev the frame rate).
struct WindowPacing {
    FramePacer pacer;
    std::string title;
    int handler = -1;

    explicit WindowPacing(const AppOptions& o) {
        pacer.SetRate(o.frameRate >= 0 ? o.frameRate : FramePacer::DeviceRate(o.formFactor != "phone"));
        const std::string& name = BrandManager::Build().brand.Name;
        title = name.empty() ? std::string("Lumivale") : name;
        if (Window* w = Renderer::GetWindow()) w->SetTitle(title);
        const bool dev = o.dev;
        handler = Engine::AddPhaseHandler(FramePhase::EndOfFrame, [this, dev] {
            pacer.Wait();
            if (Window* w = Renderer::GetWindow(); w && dev && pacer.SecondPassed())
                w->SetTitle(fmt::format("{} ({:.0f} fps)", title, pacer.FramesPerSecond()));
        });
    }
    ~WindowPacing() { Engine::RemovePhaseHandler(handler); }
};

bool Running() { return !g_quit && !g_closed; }

// Without a script: until the user quits (or --seconds have passed), then --screenshot.
int RunFrames(const AppOptions& o, ScriptRunner& runner, std::ostream& out) {
    int code = 0;
    if (o.headless) {
        // Let start-up settle: the bootstrap switches scene after its first frame.
        Engine::RunFor(o.seconds > 0 ? o.seconds : 1.0);
        if (o.dumpUi || (o.seconds <= 0 && o.screenshot.empty())) runner.Dump();
    } else {
        // The screenshot of a window run is taken after a second of start-up by default.
        const double until = o.seconds > 0 ? o.seconds : (o.screenshot.empty() && !o.dumpUi ? 0 : 1.0);
        while (Running() && (until <= 0 || Time::Now() < until)) Engine::Frame();
        if (o.dumpUi) runner.Dump();
    }
    if (!o.screenshot.empty() && Running()) {
        std::string why;
        if (!EnsureRenderer(&why) || !Renderer::Screenshot(o.screenshot, &why)) {
            out << "screenshot failed: " << why << std::endl;
            code = 1;
        }
    }
    return code;
}
}  // namespace

const AppOptions& App::Options() { return g_options; }
void App::Quit(int code) {
    g_quit = true;
    g_quitCode = code;
}
bool App::QuitRequested() { return g_quit || g_closed; }

int App::Run(const AppOptions& options, std::ostream& out) {
    g_options = options;
    g_quit = g_closed = false;
    g_quitCode = 0;
    if (!options.headless) {
        std::string why;
        if (!Renderer::Init(WindowFor(options, false), &why)) {
            out << "The window cannot be opened: " << why << ". Try ./run.sh --headless" << std::endl;
            return 2;
        }
        WindowInput::Reset();
    }
    if (!Boot(options, out)) {
        if (Renderer::IsInitialized()) Renderer::Shutdown();
        return 2;
    }
    if (Renderer::IsInitialized()) Renderer::Install();
    int code = 0;
    {
        std::optional<WindowPacing> pacing;
        if (!options.headless) pacing.emplace(options);
        // A script runs in the window too: it waits on what the app shows while a user (or
        // xdotool) types and clicks.
        ScriptRunner runner(MakeHost(), out);
        if (!options.script.empty()) code = runner.RunFile(options.script) ? 0 : 1;
        else code = RunFrames(options, runner, out);
    }
    if (g_quit) code = g_quitCode;
    Engine::Reset();
    MediaSystem::Shutdown();
    if (Renderer::IsInitialized()) Renderer::Shutdown();
    return code;
}

}  // namespace lv
