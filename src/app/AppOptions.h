#pragma once
// What the command line chooses for one run of the app.
#include <optional>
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
    double seconds = 0;        // app time to run before exiting (0: until quit; headless: 1 s)
    std::string microphoneFile;  // a sound file recorded in place of the microphone
    bool noMicrophone = false;   // the device has no microphone
    double frameRate = -1;     // window frames per second; -1: the device's (72 headset, 60 phone), 0: no limit
    // The phone's screen in pixels (--screen WxH); 0 x 0: a 9:19.5 phone (1080 x 2340
    // headless, a 480 x 1040 window).
    int screenWidth = 0, screenHeight = 0;
};

// "WxH" with both sides from 64 to 8192 pixels; false (and nothing changed) otherwise.
bool ParseScreenSize(const std::string& text, int& width, int& height);

// Reads the command line into `o`; an exit code when the run should end at once (--help,
// a bad option), else none.
std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& o, const std::string& title);

}  // namespace lv
