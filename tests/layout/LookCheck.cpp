// look_check: the real app, headless, driven by a script that walks the screens and at each
// one runs `call CheckLook NAME [ROOT…]` (LookChecks.h). Every screen that breaks a promise
// of the look is named with what and where; the walk goes on, and fails at its end.
//   look_check [--set NAME=VALUE…] APP OPTIONS…   (${NAME} in the script becomes VALUE: the
//                                                  items a brand's catalogue offers)
// The data and cache folders are emptied first: give it folders of its own.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "LookChecks.h"
#include "app/App.h"
#include "app/AppOptions.h"
#include "app/ScriptRunner.h"
#include "platform/engine/Scene.h"
#include "platform/render/Renderer.h"

namespace {

// The screens that broke a promise, with what: the walk goes on to show them all at once.
std::vector<std::string> broken;

std::string CheckLookCommand(const std::vector<std::string>& args, const lv::AppOptions& options) {
    using namespace lv;
    if (args.empty()) return "expected a name for the screen, then the roots to check (none: every canvas)";
    if (!Renderer::IsInitialized()) {
        WindowOptions w;
        w.formFactor = options.formFactor == "phone" ? FormFactor::Phone : FormFactor::VR;
        w.hidden = true;
        w.title = "look check";
        std::string why;
        if (!Renderer::Init(w, &why)) return "no renderer: " + why;
        Renderer::Install();
    }
    std::vector<Object*> roots;
    for (size_t i = 1; i < args.size(); ++i) {
        Object* o = SceneManager::FindObject(args[i]);
        if (!o) return "no object " + args[i];
        roots.push_back(o);
    }
    const test::LookReport r = test::CheckLook(roots);
    std::cout << "look " << args[0] << ": " << r.texts << " texts, " << r.cards << " cards, " << r.icons << " icons, "
              << r.corners << " rounded corners" << std::endl;
    // A screen that drew no text was not reached: the walk cannot go on from there.
    if (r.texts == 0) return args[0] + ": no text was drawn";
    if (r.problems.empty()) return {};
    std::string problems = args[0] + ":";
    for (const std::string& p : r.problems) problems += "\n  " + p;
    std::cout << "BROKEN look " << problems << std::endl;
    broken.push_back(problems);
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> values;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--set" && i + 1 < argc) {
            const std::string kv = argv[++i];
            const size_t eq = kv.find('=');
            if (eq == std::string::npos) {
                std::cerr << "--set needs NAME=VALUE, not " << kv << std::endl;
                return 2;
            }
            values[kv.substr(0, eq)] = kv.substr(eq + 1);
        } else {
            rest.push_back(argv[i]);
        }
    }
    lv::AppOptions o;
    if (auto code = lv::ParseAppOptions(static_cast<int>(rest.size()), rest.data(), o, "look_check: the look of every screen"))
        return *code;
    // Every walk starts on a device's first start (a guest with no playlist yet): what an
    // earlier run stored in these folders goes.
    for (const std::string& dir : {o.dataDir, o.cacheDir})
        if (!dir.empty()) std::filesystem::remove_all(dir);
    if (!values.empty()) {
        std::ifstream in(o.script);
        std::stringstream text;
        text << in.rdbuf();
        std::string script = text.str();
        for (const auto& [name, value] : values)
            for (size_t at; (at = script.find("${" + name + "}")) != std::string::npos;)
                script.replace(at, name.size() + 3, value);
        const std::filesystem::path out = std::filesystem::path(o.dataDir.empty() ? "." : o.dataDir) / "look.lvs";
        std::filesystem::create_directories(out.parent_path());
        std::ofstream(out) << script;
        o.script = out.string();
    }
    lv::ScriptCommands::Register("CheckLook", [&o](const std::vector<std::string>& args) { return CheckLookCommand(args, o); });
    const int code = lv::App::Run(o, std::cout);
    if (broken.empty()) return code;
    std::cout << broken.size() << " screen(s) break the look:" << std::endl;
    for (const std::string& b : broken) std::cout << b << std::endl;
    return code ? code : 1;
}
