/*
 * Turns the command line into an AppOptions through CLI11, which writes the given values straight
 * into the caller's struct, so options left out keep the values already there. The screen size
 * alone goes through a local string: ParseScreenSize vets it as a validator during the parse, then
 * runs again afterwards to store both sides. A request for help and bad input both come back as an
 * exit code.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

namespace lv {

std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& o, const std::string& title) {
    CLI::App cli{title};
    cli.add_flag("--headless", o.headless, "No window and no sound device; simulated clock");
    cli.add_option("--script", o.script, "Run an automation script, then exit (its result is the exit code)");
    cli.add_flag("--dump-ui", o.dumpUi, "Print what the app shows after start-up, then exit");
    cli.add_option("--screenshot", o.screenshot, "Write the frame after start-up (or after --seconds) to a PNG file, then exit");
    cli.add_option("--brand", o.brand, "Brand identifier (assets/brands/<id>.json)");
    cli.add_option("--form-factor", o.formFactor, "vr (headset build) or phone")->check(CLI::IsMember({"vr", "phone"}));
    cli.add_option("--data-dir", o.dataDir, "Persistent data folder");
    cli.add_option("--cache-dir", o.cacheDir, "Temporary cache folder");
    cli.add_option("--media-dir", o.mediaDir, "Read-only media folder (the packaged assets)");
    cli.add_option("--settings", o.settingsFile, "Build settings file (cloud addresses)");
    cli.add_option("--play", o.play, "Start a scenic experience at once: VIDEO,MUSIC[,GUIDE] (ids or hashes; - for no music)");
    cli.add_flag("--dev", o.dev, "Development environment (editor-only behaviour)");
    cli.add_flag("--gaze", o.gaze, "No hand-held controller: head gaze selects");
    cli.add_option("--microphone-file", o.microphoneFile, "A sound file (WAV, MP3…) the microphone records in place of the capture device, looped");
    cli.add_flag("--no-microphone", o.noMicrophone, "The device has no microphone (recordings are silent)");
    cli.add_option("--seconds", o.seconds, "App time to run before exiting");
    cli.add_option("--frame-rate", o.frameRate, "Window frames per second (default: the device's, 72 headset, 60 phone; 0: no limit)")
        ->check(CLI::Range(0.0, 1000.0));
    std::string screen;
    cli.add_option("--screen", screen, "The phone's screen, WxH pixels (default 9:19.5: 1080x2340 headless, a 480x1040 window)")
        ->check([](const std::string& v) {
            int w = 0, h = 0;
            return ParseScreenSize(v, w, h) ? std::string() : std::string("expected WxH, each side 64 to 8192 pixels");
        });
    try {
        cli.parse(argc, argv);
        // The validator has already accepted the text, so the result needs no test. Without
        // --screen the string stays empty and the caller's size is left as it was.
        if (!screen.empty()) ParseScreenSize(screen, o.screenWidth, o.screenHeight);
    } catch (const CLI::ParseError& e) {
        // CLI11 throws for --help as well; exit prints the help or the error and returns the code,
        // 0 for help.
        return cli.exit(e);
    }
    return std::nullopt;
}

bool ParseScreenSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    // Both sides of the first x need at least one character; a second x, a sign or a space fails
    // the digit test below.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    int w = 0, h = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == x) continue;
        if (text[i] < '0' || text[i] > '9') return false;
        int& side = i < x ? w : h;
        side = side * 10 + (text[i] - '0');
        // Tested after each digit, so long input cannot overflow: a side is at most 8192 before a
        // digit and 81929 after it.
        if (side > 8192) return false;
    }
    if (w < 64 || h < 64) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace lv
