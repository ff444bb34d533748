#pragma once
// What the command line chooses for one run of the app.
#include <string>

namespace lv {

struct AppOptions {
    bool headless = false;
    bool dev = false;
    bool gaze = false;
    bool dumpUi = false;
    std::string script;
    std::string screenshot;
    std::string brand = "demo";
    std::string formFactor = "vr";  // vr | phone
    std::string dataDir, cacheDir, mediaDir;
    std::string play;          // VIDEO,MUSIC[,GUIDE]: start a scenic experience at once
    std::string settingsFile;  // build settings (cloud addresses); empty: the packaged default
    double seconds = 0;        // headless without a script: app time to run before exiting
};

}  // namespace lv
