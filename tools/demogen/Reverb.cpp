/*
 * Adds a decaying echo tail to a stereo buffer. Each side feeds the same mono mix through eight
 * parallel combs and then four all-passes. The delay lines keep their contents between calls, so a
 * later buffer carries on the earlier tail.
 */
#include "Reverb.h"

namespace demogen {

// The feedback has to stay below 1 for the echoes to die away: size 0.5 gives 0.84, size 1 gives
// 0.98.
Reverb::Reverb(int sampleRate, float size, float damping) : _feedback(0.7f + 0.28f * size), _damp(damping) {
    // Delay lengths of the classic design at 44.1 kHz, a little apart for the right side.
    const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const int passes[] = {556, 441, 341, 225};
    const float scale = static_cast<float>(sampleRate) / 44100.f;
    for (int side = 0; side < 2; ++side) {
        for (const int c : combs) _combs[side].push_back({std::vector<float>(static_cast<std::size_t>((c + 23 * side) * scale) + 1)});
        for (const int a : passes) _allpasses[side].push_back({std::vector<float>(static_cast<std::size_t>((a + 23 * side) * scale) + 1)});
    }
}

void Reverb::Apply(std::vector<float>& stereo, float wet) {
    const std::size_t frames = stereo.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) {
        const float in = (stereo[2 * i] + stereo[2 * i + 1]) * 0.015f;
        for (int side = 0; side < 2; ++side) {
            float out = 0;
            for (Line& c : _combs[side]) {
                const float y = c.buffer[c.at];
                // A one-pole low-pass inside the loop, so high notes fade faster than low ones;
                // larger damping dulls more.
                c.store = y * (1 - _damp) + c.store * _damp;
                c.buffer[c.at] = in + c.store * _feedback;
                c.at = (c.at + 1) % c.buffer.size();
                out += y;
            }
            for (Line& a : _allpasses[side]) {
                const float y = a.buffer[a.at];
                a.buffer[a.at] = out + y * 0.5f;
                a.at = (a.at + 1) % a.buffer.size();
                out = y - out;
            }
            stereo[2 * i + side] += out * wet;
        }
    }
}

}  // namespace demogen
