#pragma once
// A curve through keyframes, evaluated with cubic Hermite segments (the tangents are
// slopes per unit of time). Before the first key and after the last the curve holds their
// values. Set in layouts to shape fades and moves.
#include <vector>

namespace lv {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are kept sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends: slow start, slow finish.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // 0 for a curve without keys.
    float Evaluate(float time) const;

    void AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return _keys; }

private:
    void SortKeys();
    std::vector<Keyframe> _keys;
};

}  // namespace lv
