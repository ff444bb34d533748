/*
 * Builds and combines the renderer's transforms for column vectors, so in a product the right-hand
 * factor acts first. The builders start from the identity that a new Mat4 holds and write just the
 * entries that differ.
 */
#include "platform/render/Mat4.h"

#include <cmath>

namespace lv {

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
            r.At(row, c) = s;
        }
    return r;
}

void Mat4::Transform(Vec3 p, float out[4]) const {
    for (int row = 0; row < 4; ++row)
        out[row] = At(row, 0) * p.x + At(row, 1) * p.y + At(row, 2) * p.z + At(row, 3);
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
    float v[4];
    Transform(p, v);
    // A w near zero, as for a point in the camera's own plane, becomes 1 so the division stays
    // finite.
    const float w = std::fabs(v[3]) > 1e-12f ? v[3] : 1.f;
    return {v[0] / w, v[1] / w, v[2] / w};
}

Mat4 Mat4::Translate(Vec3 t) {
    Mat4 r;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Scale(Vec3 s) {
    Mat4 r;
    r.At(0, 0) = s.x;
    r.At(1, 1) = s.y;
    r.At(2, 2) = s.z;
    return r;
}

Mat4 Mat4::Rotate(Quat q) {
    Mat4 r;
    // Each column is where a unit axis lands once rotated.
    const Vec3 axes[3] = {q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward()};
    for (int c = 0; c < 3; ++c) {
        r.At(0, c) = axes[c].x;
        r.At(1, c) = axes[c].y;
        r.At(2, c) = axes[c].z;
    }
    return r;
}

Mat4 Mat4::View(Vec3 position, Quat rotation) {
    // Inverse of the camera's rigid transform, then z flipped: GL looks down −z.
    Mat4 flip = Scale({1, 1, -1});
    return flip * Rotate(rotation.Inverse()) * Translate(-position);
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    const float f = 1.f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    Mat4 r;
    r.At(0, 0) = f / (aspect > 0 ? aspect : 1.f);
    r.At(1, 1) = f;
    // After the divide by w = −z, near maps to −1 and far to 1. With near 1 and far 3 the entries
    // are −2 and −3, so z = −1 gives (2 − 3) / 1 = −1.
    r.At(2, 2) = (farZ + nearZ) / (nearZ - farZ);
    r.At(2, 3) = 2.f * farZ * nearZ / (nearZ - farZ);
    r.At(3, 2) = -1.f;
    r.At(3, 3) = 0.f;
    return r;
}

Mat4 Mat4::Ortho(float left, float right, float bottom, float top) {
    Mat4 r;
    r.At(0, 0) = 2.f / (right - left);
    r.At(1, 1) = 2.f / (top - bottom);
    r.At(2, 2) = -1.f;
    r.At(0, 3) = -(right + left) / (right - left);
    r.At(1, 3) = -(top + bottom) / (top - bottom);
    return r;
}

}  // namespace lv
