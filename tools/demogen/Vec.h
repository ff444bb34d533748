#pragma once
// The little vector arithmetic the scene and sound makers need.
#include <algorithm>
#include <cmath>

namespace demogen {

struct V3 {
    float x = 0, y = 0, z = 0;
    constexpr V3() = default;
    constexpr V3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr V3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr V3 operator*(V3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    V3& operator+=(V3 o) { x += o.x; y += o.y; z += o.z; return *this; }
};

constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2 * Pi;

inline float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline V3 Normalize(V3 v) {
    const float l = std::sqrt(Dot(v, v));
    return l > 0 ? v * (1 / l) : V3{0, 1, 0};
}
inline V3 Mix(V3 a, V3 b, float t) { return a + (b - a) * t; }
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float Smooth(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float Radians(float degrees) { return degrees * Pi / 180; }

// A direction from its azimuth (0 straight ahead, positive to the right) and elevation.
inline V3 FromAngles(float azimuth, float elevation) {
    const float c = std::cos(elevation);
    return {c * std::sin(azimuth), std::sin(elevation), c * std::cos(azimuth)};
}
// The colour of a hex triple such as 0xffa040, in linear light.
inline V3 Rgb(unsigned hex) {
    auto lin = [](unsigned c) { return std::pow(static_cast<float>(c) / 255.f, 2.2f); };
    return {lin((hex >> 16) & 0xff), lin((hex >> 8) & 0xff), lin(hex & 0xff)};
}

}  // namespace demogen
