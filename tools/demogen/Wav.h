#pragma once
// A 16-bit stereo WAV file from interleaved samples in [-1, 1].
#include <string>
#include <vector>

namespace demogen {

// "-" writes to standard output. False when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<float>& stereo, int sampleRate);

}  // namespace demogen
