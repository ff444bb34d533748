// The app as `lumivale` runs it, plus `call Play VIDEO [MUSIC|-] [GUIDE]`.
#include <iostream>
#include <string>
#include <string_view>

#include "app/App.h"
#include "app/ScriptRunner.h"
#include "playback/PlaybackCommands.h"

// Reads the options, adds the Play command and hands over to the app, whose result becomes the
// exit code.
int main(int argc, char** argv) {
    lv::AppOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // An option that takes a value but comes last falls through to the error branch: a final
        // --script ends with exit code 2.
        const bool hasValue = i + 1 < argc;
        if (a == "--headless") o.headless = true;
        else if (a == "--dev") o.dev = true;
        else if (a == "--script" && hasValue) o.script = argv[++i];
        else if (a == "--form-factor" && hasValue) o.formFactor = argv[++i];
        else if (a == "--data-dir" && hasValue) o.dataDir = argv[++i];
        else if (a == "--cache-dir" && hasValue) o.cacheDir = argv[++i];
        else if (a == "--media-dir" && hasValue) o.mediaDir = argv[++i];
        else if (a == "--settings" && hasValue) o.settingsFile = argv[++i];
        else {
            std::cerr << "unknown or incomplete option: " << a << "\n";
            return 2;
        }
    }
    // Registered before Run, so that a script can already call it.
    lv::ScriptCommands::Register("Play", lv::PlaybackCommands::Play);
    return lv::App::Run(o, std::cout);
}
