#pragma once
// A small room-and-hall reverb (parallel combs into series all-passes, one set per side),
// so generated instruments sound as if they were played in a space, not in a box.
#include <vector>

namespace demogen {

class Reverb {
public:
    Reverb(int sampleRate, float size, float damping);
    // Adds the reverb of an interleaved stereo buffer to it, `wet` of it.
    void Apply(std::vector<float>& stereo, float wet);

private:
    struct Line {
        std::vector<float> buffer;
        std::size_t at = 0;
        float store = 0;
    };
    std::vector<Line> _combs[2], _allpasses[2];
    float _feedback, _damp;
};

}  // namespace demogen
