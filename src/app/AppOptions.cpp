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
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return std::nullopt;
}

}  // namespace lv
