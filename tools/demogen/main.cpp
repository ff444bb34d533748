// lumivale-demogen: pictures, 360° video frames and music for the demo catalogue, made from
// an item's words (title, tags, description) and a seed (its name).
//   lumivale-demogen video --words "Dawn Over the Lake Water" --seed video-dawn-lake \
//       --size 2048x1024 --fps 24 --seconds 180 | ffmpeg -f rawvideo -pix_fmt rgb24 ...
//   lumivale-demogen still --words "Night Piano" --seed music-night-piano --size 512x288 \
//       --flat 0,6,100 --out thumb.jpg
//   lumivale-demogen music --words "Ocean swell under a soft piano line" --seed x --seconds 180 --out x.wav
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Look.h"
#include "Music.h"
#include "Noise.h"
#include "SceneRenderer.h"
#include "Wav.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

using namespace demogen;

namespace {

// Both sides must be 1 to 16384, which bounds a frame at about 805 MB. w and h may already be
// changed when this returns false.
bool ParseSize(const std::string& s, int& w, int& h) {
    char x = 0;
    std::istringstream in(s);
    return (in >> w >> x >> h) && x == 'x' && w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

// Empty text keeps the whole sphere. Anything else selects the flat camera before parsing, so v is
// only usable when this returns true. The width of a flat picture grows with tan(fov / 2), without
// bound towards 180 degrees, hence the upper limit.
bool ParseFlat(const std::string& s, View& v) {
    if (s.empty()) return true;
    char c1 = 0, c2 = 0;
    std::istringstream in(s);
    v.equirect = false;
    return (in >> v.yaw >> c1 >> v.pitch >> c2 >> v.fov) && c1 == ',' && c2 == ',' && v.fov > 1 && v.fov < 170;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Pictures, 360-degree video frames and music for the demo catalogue"};
    app.require_subcommand(1);
    // The subcommands share these variables and their defaults, which works because exactly one
    // subcommand runs. Parsing writes into them by reference, so they must outlive it.
    std::string words, seed = "demo", size = "2048x1024", flat, out;
    float fps = 24, seconds = 10, at = 0, loop = 0;
    // hardware_concurrency may return 0 when the count is unknown; that becomes one thread, and
    // larger machines stop at four unless --threads says otherwise.
    int threads = static_cast<int>(std::max(1u, std::min(4u, std::thread::hardware_concurrency())));

    auto scene = [&](CLI::App* c) {
        c->add_option("--words", words, "title, tags and description of the item")->required();
        c->add_option("--seed", seed, "a name that varies the scene (the item's file name)");
        c->add_option("--size", size, "WIDTHxHEIGHT");
        c->add_option("--flat", flat, "YAW,PITCH,FOV in degrees: a flat camera instead of the whole sphere");
        c->add_option("--threads", threads, "threads that draw");
    };
    CLI::App* video = app.add_subcommand("video", "raw RGB frames on standard output");
    scene(video);
    video->add_option("--fps", fps, "frames per second")->check(CLI::Range(1.f, 120.f));
    video->add_option("--seconds", seconds, "length")->check(CLI::Range(0.1f, 3600.f));
    CLI::App* still = app.add_subcommand("still", "one picture, JPEG or PNG by the file name");
    scene(still);
    still->add_option("--at", at, "seconds into the scene's loop");
    still->add_option("--loop", loop, "the loop length of the video this picture is taken from");
    still->add_option("--out", out, "picture file")->required();
    CLI::App* music = app.add_subcommand("music", "a stereo WAV file of generated music");
    music->add_option("--words", words, "title and description of the track")->required();
    music->add_option("--seed", seed, "a name that varies the music");
    music->add_option("--seconds", seconds, "length")->check(CLI::Range(1.f, 3600.f));
    music->add_option("--out", out, "WAV file, or - for standard output")->required();
    CLI::App* describe = app.add_subcommand("describe", "print what the words make of a scene");
    describe->add_option("--words", words, "the item's words")->required();
    describe->add_option("--seed", seed, "its name");
    // Returns from main by itself after --help or a bad option.
    CLI11_PARSE(app, argc, argv);

    // The look and the music are both made from this one number and the words.
    const std::uint32_t s = HashText(seed.c_str());
    if (describe->parsed()) {
        std::cout << Look::FromWords(words, s).Describe() << "\n" << MusicRecipe::FromWords(words, s).Describe() << "\n";
        return 0;
    }
    if (music->parsed()) {
        const std::vector<float> samples = RenderMusic(MusicRecipe::FromWords(words, s), seconds);
        if (!WriteWav(out, samples, MusicSampleRate)) {
            std::cerr << "lumivale-demogen: cannot write " << out << "\n";
            return 1;
        }
        return 0;
    }

    // Only video and still get this far. Unusable arguments exit with 2, failed output with 1.
    int w = 0, h = 0;
    View view;
    if (!ParseSize(size, w, h)) {
        std::cerr << "lumivale-demogen: --size wants WIDTHxHEIGHT, not '" << size << "'\n";
        return 2;
    }
    if (!ParseFlat(flat, view)) {
        std::cerr << "lumivale-demogen: --flat wants YAW,PITCH,FOV, not '" << flat << "'\n";
        return 2;
    }
    const Look look = Look::FromWords(words, s);
    // One buffer of tightly packed rows, drawn over again for each video frame.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    if (still->parsed()) {
        // A video loops over its own length, so a still matches a frame of it only when --loop
        // equals that video's --seconds. Without --loop it is 60 seconds.
        const SceneRenderer r(look, w, h, view, loop > 0 ? loop : 60, threads);
        r.Render(at, rgb.data());
        // Any other ending gives a JPEG of quality 90.
        const bool png = out.size() > 4 && out.substr(out.size() - 4) == ".png";
        const int ok = png ? stbi_write_png(out.c_str(), w, h, 3, rgb.data(), w * 3)
                           : stbi_write_jpg(out.c_str(), w, h, 3, rgb.data(), 90);
        if (!ok) {
            std::cerr << "lumivale-demogen: cannot write " << out << "\n";
            return 1;
        }
        return 0;
    }
    const SceneRenderer r(look, w, h, view, seconds, threads);
    // 10 seconds at 24 frames per second make 240 frames. A very short clip may round to none,
    // such as 0.1 seconds at 1 frame per second, and still gets one.
    const long frames = std::max(1L, std::lround(seconds * fps));
    for (long f = 0; f < frames; ++f) {
        // Time comes from the frame number, so rounding errors do not add up. The last of 240
        // frames is at 239 / 24 seconds; the next would equal frame 0, so the loop closes without
        // showing a picture twice.
        r.Render(static_cast<float>(f) / fps, rgb.data());
        if (std::fwrite(rgb.data(), 1, rgb.size(), stdout) != rgb.size()) return 1;  // the encoder went away
    }
    // The last bytes may still be buffered, and a failure to hand them over must show in the exit
    // code.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
