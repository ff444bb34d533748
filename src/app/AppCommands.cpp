#include "app/AppCommands.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>

#include "app/ScriptRunner.h"
#include "audio/PlaylistManager.h"
#include "experiences/InteractiveCommands.h"
#include "experiences/SpeechCommands.h"
#include "menus/AppearAnimation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/PointerGesture.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Ui.h"
#include "platform/xr/Input.h"
#include "platform/xr/PhoneInput.h"
#include "playback/PlaybackCommands.h"
#include "remote/Sync.h"
#include "shell/Common.h"
#include "shell/Loading.h"
#include "shell/SceneController.h"

namespace lv {

namespace {
bool ParseScene(const std::string& name, Scenes& out) {
    static const std::pair<const char*, Scenes> names[] = {
        {"start", Scenes::start}, {"main", Scenes::main}, {"video", Scenes::video}, {"interactive", Scenes::interactive}};
    for (auto& [n, s] : names)
        if (name == n) {
            out = s;
            return true;
        }
    return false;
}
// The window pixel (origin top left) at the middle of an element, as the user sees it: on the
// screen for screen-space canvases, through the main camera for world-space ones.
bool WindowPointOf(Object* o, Vec2& out) {
    PointerState aim;
    if (!Ui::AimAt(o, aim)) return false;
    Vec2 screen = aim.position;
    if (aim.isRay) {
        Camera* camera = Camera::Main();
        if (!camera || !camera->WorldToScreenPoint(Ui::RectOf(o)->WorldCenter(), Ui::ScreenSize(), screen)) return false;
    }
    out = {screen.x, Ui::ScreenSize().y - screen.y};
    return true;
}
}  // namespace

void RegisterAppCommands() {
    // call Echo WORDS…: prints the words on a line of their own (a script tells a driver
    // outside the app, such as xdotool in a window test, that it may go on).
    ScriptCommands::Register("Echo", [](const std::vector<std::string>& args) -> std::string {
        std::string line;
        for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
        std::cout << line << std::endl;
        return {};
    });
    // call FrameCount: prints "frames N T", the frames run so far and the app time (s).
    ScriptCommands::Register("FrameCount", [](const std::vector<std::string>& args) -> std::string {
        if (!args.empty()) return "expected no arguments";
        std::cout << "frames " << Time::FrameCount() << " " << Time::Now() << std::endl;
        return {};
    });
    // call Where PATH: prints "where PATH X Y", the window pixel at the element's middle.
    ScriptCommands::Register("Where", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 1) return "expected an object path";
        Object* o = SceneManager::FindObject(args[0]);
        if (!o) return "no object " + args[0];
        Vec2 p;
        if (!WindowPointOf(o, p)) return args[0] + " is not on the screen";
        std::cout << "where " << args[0] << " " << std::lround(p.x) << " " << std::lround(p.y) << std::endl;
        return {};
    });
    // call ExpectInteractable PATH: the control takes the pointer now (a form is shown before
    // it is enabled; a driver outside the app waits for this before it clicks).
    ScriptCommands::Register("ExpectInteractable", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 1) return "expected an object path";
        Object* o = SceneManager::FindObject(args[0]);
        if (!o) return "no object " + args[0];
        const Selectable* s = o->GetComponent<Selectable>();
        if (!s) return args[0] + " is not a control";
        if (!o->ActiveInHierarchy() || !s->IsInteractable()) return args[0] + " takes no input";
        return {};
    });
    // call Play VIDEO [MUSIC|-] [GUIDE]: a scenic experience, as the catalogue's play does.
    ScriptCommands::Register("Play", PlaybackCommands::Play);
    // call Tap: the trigger (a tap on a phone) pressed for a frame and released.
    ScriptCommands::Register("Tap", [](const std::vector<std::string>& args) -> std::string {
        if (!args.empty()) return "Tap takes no arguments";
        Input::SetMouseButton(0, true);
        Engine::Frame();
        Input::SetMouseButton(0, false);
        Engine::Frame();
        return {};
    });
    // call ClickText PATH TEXT: clicks the first child of PATH whose visible text is TEXT
    // (one tile of a grid whose tiles share a name).
    ScriptCommands::Register("ClickText", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 2) return "expected a path and a text";
        Object* parent = SceneManager::FindObject(args[0]);
        if (!parent) return "no object " + args[0];
        for (Object* child : parent->Children())
            if (child->ActiveInHierarchy() && Ui::VisibleText(child) == args[1]) {
                ClickResult r = Ui::Click(child);
                if (!r.reached) return args[1] + " is not reachable";
                Engine::Frame();
                return {};
            }
        return "no child of " + args[0] + " shows " + args[1];
    });
    // call ExpectSetting KEY VALUE: the stored yes/no setting KEY is VALUE (1, 0, or "absent").
    ScriptCommands::Register("ExpectSetting", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 2) return "expected a key and 1, 0 or absent";
        const std::optional<bool> stored = Common::GetBoolSetting(args[0]);
        const std::string actual = !stored ? "absent" : *stored ? "1" : "0";
        if (actual != args[1]) return args[0] + ": expected " + args[1] + ", actual " + actual;
        return {};
    });
    // call Mute on|off: the phone's mute switch (the desktop's stand-in).
    ScriptCommands::Register("Mute", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return "expected on or off";
        MuteSwitchDetector::SetMuted(args[0] == "on");
        return {};
    });
    // call Drag FROM TO [STEPS]: presses on FROM's middle, moves to where TO's middle was then
    // over STEPS frames (12 by default) and lets go there, as a finger or the headset's
    // pointer would.
    ScriptCommands::Register("Drag", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 2 && args.size() != 3) return "expected two object paths and maybe a number of steps";
        int steps = 12;
        if (args.size() == 3) {
            auto r = std::from_chars(args[2].data(), args[2].data() + args[2].size(), steps);
            if (r.ec != std::errc() || r.ptr != args[2].data() + args[2].size() || steps < 1) return "expected a number of steps";
        }
        Object* from = SceneManager::FindObject(args[0]);
        Object* to = SceneManager::FindObject(args[1]);
        if (!from || !to) return "no object " + (from ? args[1] : args[0]);
        PointerGesture gesture;
        PointerState target;
        if (!PointerGesture::Aim(to, target)) return args[1] + " is not on the screen";
        if (!gesture.Press(from)) return args[0] + " is not on the screen";
        Engine::Frame();
        for (int i = 1; i <= steps; ++i) {
            if (!gesture.MoveToward(target, static_cast<float>(i) / static_cast<float>(steps)))
                return args[1] + " cannot be reached from " + args[0];
            Engine::Frame();
        }
        gesture.Release();
        Engine::Frame();
        return {};
    });
    // call ExpectChildren PATH NAME...: the active children of PATH are these, in this order
    // (the rows of a list after a drag, say).
    ScriptCommands::Register("ExpectChildren", [](const std::vector<std::string>& args) -> std::string {
        if (args.empty()) return "expected a path and the names of its children";
        Object* parent = SceneManager::FindObject(args[0]);
        if (!parent) return "no object " + args[0];
        std::vector<std::string> names;
        for (Object* child : parent->Children())
            if (child->ActiveSelf() && !child->IsDestroyPending()) names.push_back(child->Name());
        if (std::equal(names.begin(), names.end(), args.begin() + 1, args.end())) return {};
        std::string actual;
        for (const std::string& n : names) actual += (actual.empty() ? "" : " ") + n;
        return "the children of " + args[0] + " are: " + actual;
    });
    // call Remote.Settled CATEGORY: remote management knows this headset's record, which
    // shows CATEGORY (idle, therapeutic, …), no action waits and its writes have landed.
    ScriptCommands::Register("Remote.Settled", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 1) return "expected a content category";
        if (!Sync::Instance || !Sync::Instance->Settled()) return "remote management has not settled";
        static const char* names[] = {"therapeutic", "interactive", "local", "idle", "warning"};
        const int shown = static_cast<int>(Sync::CurrentDevice->contentCategory);
        const std::string name = shown >= 0 && shown < 5 ? names[shown] : "?";
        return name == args[0] ? std::string() : "the record shows " + name;
    });
    // call Appear.Settled: no appear animation is under way (a screen has come in whole).
    ScriptCommands::Register("Appear.Settled", [](const std::vector<std::string>&) -> std::string {
        const int n = AppearAnimation::Running();
        return n == 0 ? std::string() : std::to_string(n) + " appear animation(s) under way";
    });
    ScriptCommands::Register("Interactive.Play", InteractiveCommands::Play);
    ScriptCommands::Register("Interactive.ExpectChapter", InteractiveCommands::ExpectChapter);
    ScriptCommands::Register("Interactive.ExpectMedia", InteractiveCommands::ExpectMedia);
    ScriptCommands::Register("Walk.ExpectVoiceover", InteractiveCommands::ExpectVoiceover);
    ScriptCommands::Register("Interactive.ExpectAwaitingClick", SpeechCommands::ExpectAwaitingClick);
    ScriptCommands::Register("Speech.ExpectRecording", SpeechCommands::ExpectRecording);
    ScriptCommands::Register("Interactive.Click", SpeechCommands::Click);
    ScriptCommands::Register("LoadScene", [](const std::vector<std::string>& args) -> std::string {
        Scenes scene;
        if (args.size() != 1 || !ParseScene(args[0], scene)) return "expected start, main, video or interactive";
        if (!SceneController::Instance) return "no scene controller";
        SceneController::Instance->LoadScene(scene);
        return {};
    });
    ScriptCommands::Register("Loading.SetVisible", [](const std::vector<std::string>& args) -> std::string {
        if (args.size() != 1 || (args[0] != "true" && args[0] != "false")) return "expected true or false";
        if (!Loading::Instance) return "no loading overlay";
        Loading::Instance->SetVisible(args[0] == "true");
        return {};
    });
    ScriptCommands::Register("Loading.SetBufferPercent", [](const std::vector<std::string>& args) -> std::string {
        float v = 0;
        if (args.size() != 1) return "expected a number";
        auto r = std::from_chars(args[0].data(), args[0].data() + args[0].size(), v);
        if (r.ec != std::errc() || r.ptr != args[0].data() + args[0].size()) return "expected a number";
        if (!Loading::Instance) return "no loading overlay";
        Loading::Instance->SetBufferPercent(v);
        return {};
    });
    // call Music.ExpectSessionLeft SECONDS: a timed session plays and ends SECONDS from now.
    // call Music.ExpectSessionEnded: the timed session has stopped the music, on the frame its
    // end time came. Both to within a frame on the app's clock.
    ScriptCommands::Register("Music.ExpectSessionLeft", [](const std::vector<std::string>& args) -> std::string {
        double want = 0;
        if (args.size() != 1) return "expected a number of seconds";
        auto r = std::from_chars(args[0].data(), args[0].data() + args[0].size(), want);
        if (r.ec != std::errc() || r.ptr != args[0].data() + args[0].size()) return "expected a number of seconds";
        const PlaylistManager* m = PlaylistManager::Instance.Get();
        if (!m || !m->SessionEnd) return "no timed session";
        if (!m->Playing) return "the session's music does not play";
        const double left = std::chrono::duration<double>(*m->SessionEnd - Time::WallNow()).count();
        if (std::fabs(left - want) > Time::DeltaTime() + 1e-3)
            return "the session ends in " + std::to_string(left) + " s, expected " + args[0];
        return {};
    });
    ScriptCommands::Register("Music.ExpectSessionEnded", [](const std::vector<std::string>& args) -> std::string {
        if (!args.empty()) return "expected no arguments";
        const PlaylistManager* m = PlaylistManager::Instance.Get();
        if (!m || !m->SessionEnd) return "no timed session";
        if (m->Playing) return "the session's music still plays";
        const double since = std::chrono::duration<double>(Time::WallNow() - *m->SessionEnd).count();
        if (since < 0) return "the music stopped " + std::to_string(-since) + " s before the session's end";
        if (since > Time::DeltaTime() + 1e-3) return "the music stopped " + std::to_string(since) + " s after the session's end";
        return {};
    });
}

}  // namespace lv
