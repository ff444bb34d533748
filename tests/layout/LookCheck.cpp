// look_check: the real app, headless, driven by a script that walks the screens and at each
// one runs `call CheckLook NAME [ROOT…]` (LookChecks.h). The script fails at the first
// screen that breaks a promise of the look, naming what and where.
//   look_check [--set NAME=VALUE…] APP OPTIONS…   (${NAME} in the script becomes VALUE: the
//                                                  items a brand's catalogue offers)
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
    if (r.texts == 0) return args[0] + ": no text was drawn";
    std::string problems;
    for (const std::string& p : r.problems) problems += "\n  " + p;
    return problems.empty() ? std::string() : args[0] + ":" + problems;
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
    return lv::App::Run(o, std::cout);
}
