#pragma once
// Column-major 4×4 matrices for the GL side of the renderer. World space is left-handed
// (y up, z forward); View() turns it into GL's right-handed eye space.
#include "platform/engine/Math.h"

namespace lv {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const;
    Vec3 TransformPoint(Vec3 p) const;  // with the perspective divide
    // x, y, z, w of the product with (p, 1).
    void Transform(Vec3 p, float out[4]) const;

    static Mat4 Identity() { return {}; }
    static Mat4 Translate(Vec3 t);
    static Mat4 Scale(Vec3 s);
    static Mat4 Rotate(Quat q);
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s) { return Translate(t) * Rotate(r) * Scale(s); }
    // World to GL eye space for a camera at `position` looking along its rotated +z.
    static Mat4 View(Vec3 position, Quat rotation);
    // GL perspective; vertical field of view in degrees.
    static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    // Maps x in [left, right], y in [bottom, top] to clip space (z ignored).
    static Mat4 Ortho(float left, float right, float bottom, float top);
};

}  // namespace lv
