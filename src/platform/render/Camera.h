#pragma once
// The viewer of the 3-D scene: its object's position and rotation, a vertical field of
// view and clip distances. The renderer draws through the main camera.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Mat4.h"

namespace lv {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.05f;
    float farClip = 1000;
    Color backgroundColor = Color::Black();
    int depth = 0;  // among several enabled cameras the highest draws

    // The enabled camera with the highest depth (the first of equals), or null.
    static Camera* Main();

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // Screen point in pixels (origin lower left, y up) → ray from the camera.
    Ray ScreenPointToRay(Vec2 screenPoint, Vec2 screenSize) const;
    // World point → screen pixels (origin lower left); false when it is behind the camera.
    bool WorldToScreenPoint(Vec3 world, Vec2 screenSize, Vec2& out) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace lv
