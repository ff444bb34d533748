/*
 * Keeps a list of the enabled cameras and converts between world space and screen pixels. Enabling
 * a camera adds it to the list and disabling removes it, and Main picks from that list afresh on
 * each call. The two point conversions undo each other through the same half-angle tangent, so a
 * change to one must be mirrored in the other.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Object.h"

namespace lv {

namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cams;
    return cams;
}
}  // namespace

void Camera::OnEnable() { Cameras().push_back(this); }
void Camera::OnDisable() { std::erase(Cameras(), this); }

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* c : Cameras())
        if (c->IsAlive() && c->IsActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

Mat4 Camera::ViewMatrix() const {
    const Object* o = GetObject();
    return Mat4::View(o->Position(), o->Rotation());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    return Mat4::Perspective(fieldOfView, aspect, nearClip, farClip);
}

Ray Camera::ScreenPointToRay(Vec2 p, Vec2 size) const {
    const Object* o = GetObject();
    const float aspect = size.y > 0 ? size.x / size.y : 1.f;
    // Half the view's height at distance 1: 60 degrees gives tan 30°, about 0.577.
    const float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    const float nx = size.x > 0 ? (p.x / size.x) * 2.f - 1.f : 0.f;
    const float ny = size.y > 0 ? (p.y / size.y) * 2.f - 1.f : 0.f;
    const Vec3 local{nx * t * aspect, ny * t, 1.f};
    return {o->Position(), (o->Rotation() * local).Normalized()};
}

bool Camera::WorldToScreenPoint(Vec3 world, Vec2 size, Vec2& out) const {
    const Object* o = GetObject();
    const Vec3 local = o->Rotation().Inverse() * (world - o->Position());
    // Rejects points at or behind the camera plane before the divisions by local.z below.
    if (local.z <= 1e-6f) return false;
    const float aspect = size.y > 0 ? size.x / size.y : 1.f;
    const float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    const float nx = local.x / (local.z * t * aspect), ny = local.y / (local.z * t);
    out = {(nx + 1.f) * 0.5f * size.x, (ny + 1.f) * 0.5f * size.y};
    return true;
}

}  // namespace lv
