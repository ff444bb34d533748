#pragma once
// Small real media files for tests, made once with the ffmpeg command line into the build
// folder, each with exactly the properties its kind promises. Tests skip without ffmpeg.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace lv::test {

enum class MediaKind {
    VideoWithSound,  // about 3 s, picture and sound
    VideoOnly,       // about 3 s, picture only
    SoundOnly,       // 2 s of a 440 Hz sine at amplitude 1/8, MP3
    LumaRamp,        // 3 s, 64x32, 30 fps, losslessly coded, frame n has luma 16 + 2n
    NotMedia,        // a text file named like an MP3
};

inline bool HaveFfmpeg() { return std::system("ffmpeg -hide_banner -version >/dev/null 2>&1") == 0; }

// A file made once into the build folder by `ffmpeg ARGS FILE`; "" when it cannot be made.
inline std::string MadeWithFfmpeg(const std::string& name, const std::string& args) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(LV_BINARY_DIR) / "media-test-files";
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path target = dir / name;
    if (fs::exists(target)) return target.string();
    if (!HaveFfmpeg()) return {};
    // Test processes run in parallel: write aside, then rename into place.
    const fs::path part = dir / (name + ".part" + std::to_string(::getpid()) + fs::path(name).extension().string());
    const std::string cmd = "ffmpeg -hide_banner -loglevel error -nostdin -y " + args + " '" + part.string() + "'";
    if (std::system(cmd.c_str()) != 0) return {};
    fs::rename(part, target, ec);
    return ec ? std::string() : target.string();
}

// Path of a file of that kind, or "" when it cannot be had.
inline std::string MediaFile(MediaKind kind) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(LV_BINARY_DIR) / "media-test-files";
    std::error_code ec;
    fs::create_directories(dir, ec);
    const char* name = "";
    std::string args;
    switch (kind) {
        case MediaKind::VideoWithSound:
            name = "av.mp4";
            args = "-f lavfi -i testsrc=s=320x180:r=30:d=3 -f lavfi -i sine=f=440:d=3 -c:v libx264 -preset ultrafast "
                   "-pix_fmt yuv420p -c:a aac -shortest -f mp4";
            break;
        case MediaKind::VideoOnly:
            name = "video.mp4";
            args = "-f lavfi -i testsrc=s=320x160:r=30:d=3 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -f mp4";
            break;
        case MediaKind::SoundOnly:
            name = "tone.mp3";
            args = "-f lavfi -i sine=f=440:d=2:r=48000 -c:a libmp3lame -b:a 128k -f mp3";
            break;
        case MediaKind::LumaRamp:
            name = "ramp.mp4";
            args = "-f lavfi -i color=c=black:s=64x32:r=30:d=3,format=gray,geq=lum='16+2*N',format=yuv420p "
                   "-c:v libx264 -preset ultrafast -qp 0 -g 15 -f mp4";
            break;
        case MediaKind::NotMedia: {
            const fs::path p = dir / "not-media.mp3";
            if (!fs::exists(p)) std::ofstream(p) << "this is plain text, not sound\n";
            return p.string();
        }
    }
    return MadeWithFfmpeg(name, args);
}

// Duration in milliseconds as ffprobe reads it; negative when ffprobe is missing.
inline double ProbeDurationMs(const std::string& path) {
    const std::string cmd = "ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path + "' 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    double seconds = -1;
    if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
    ::pclose(p);
    return seconds < 0 ? -1 : seconds * 1000.0;
}

}  // namespace lv::test

#define LV_MEDIA_FILE(var, kind)                                                    \
    const std::string var = ::lv::test::MediaFile(kind);                           \
    if (var.empty()) GTEST_SKIP() << "no media file: ffmpeg is not available"
