#include "app/AppCommands.h"

#include <charconv>
#include <string>

#include "app/ScriptRunner.h"
#include "playback/PlaybackCommands.h"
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
}  // namespace

void RegisterAppCommands() {
    // call Play VIDEO [MUSIC|-] [GUIDE]: a scenic experience, as the catalogue's play does.
    ScriptCommands::Register("Play", PlaybackCommands::Play);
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
}

}  // namespace lv
