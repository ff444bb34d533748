/*
 * Builds the whole WAV file in memory, a 44-byte header followed by the samples, and then writes
 * it in one go to a file or standard output.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace demogen {

namespace {
// Shifts out the lowest byte first, as WAV requires, whatever the byte order of the machine.
void Put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& b, std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
}  // namespace

bool WriteWav(const std::string& path, const std::vector<float>& stereo, int sampleRate) {
    const std::uint32_t bytes = static_cast<std::uint32_t>(stereo.size() * 2);
    std::vector<unsigned char> b;
    b.reserve(44 + bytes);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The size of all that follows this field: 36 more header bytes and the samples.
    Put32(b, 36 + bytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 2);
    Put32(b, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: two channels of two bytes make 4 for each frame.
    Put32(b, static_cast<std::uint32_t>(sampleRate) * 4);
    Put16(b, 4);
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, bytes);
    for (const float s : stereo) {
        const long v = std::lround(std::clamp(s, -1.f, 1.f) * 32767.f);
        Put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    const bool toStdout = path == "-";
    FILE* f = toStdout ? stdout : std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // Closing comes before the test of ok, so the file is closed even after a short write, and an
    // error that only shows at closing still counts.
    return (toStdout ? std::fflush(f) == 0 : std::fclose(f) == 0) && ok;
}

}  // namespace demogen
