/*
 * Turns panels relative to the camera and lets them drift back into view. Both components turn in
 * LateUpdate; Follow then also measures how far the panel has strayed.
 */
#include "input/FollowCameraExtension.h"

#include "platform/engine/Object.h"
#include "platform/render/Camera.h"
#include "shell/Common.h"

namespace lv {

Camera* Look::ViewCamera() {
    // Set up before any camera existed (or the camera is gone): the main one from now on.
    if (!camera) camera = Camera::Main();
    return camera.Get();
}

void Look::Turn() {
    Camera* cam = ViewCamera();
    Object* obj = GetObject();
    if (!cam || !obj) return;
    const Vec3 p = obj->Position();
    const Vec3 away = p - cam->GetObject()->Position();
    if (away.Length() < 1e-6f) return;
    // The look target is the eye mirrored through the object: eye at z 0 and object at z 2 give a
    // target at z 4.
    obj->LookAt(p + away);
}

void Look::LateUpdate() { Turn(); }

void Follow::LateUpdate() {
    Turn();
    Camera* cam = ViewCamera();
    if (!cam) return;
    const Object* eye = cam->GetObject();
    const Vec3 target = eye->Position() + eye->Forward() * distance;
    const Vec3 off = GetObject()->Position() - target;
    // Squared lengths spare a root: with a threshold of 1, an offset of 1.5 gives 2.25 and starts
    // a move.
    if (Vec3::Dot(off, off) <= sqrThreshold) return;
    Object* obj = GetObject();
    StartRoutine(Common::Lerp(kMoveSeconds, [obj, target](float t) {
        // Each step starts from the current position, so overlapping moves blend instead of
        // jumping back to their own starting points.
        obj->SetPosition(Vec3::Lerp(obj->Position(), target, t));
    }));
}

std::function<void(bool)> FollowCamera(Object* obj, float distance, float threshold) {
    if (!obj) return [](bool) {};
    auto* f = obj->AddComponent<Follow>();
    f->camera = Camera::Main();
    f->distance = distance;
    f->sqrThreshold = threshold * threshold;
    Handle<Follow> h(f);
    // The returned function holds a handle, so calling it after the component is gone does
    // nothing.
    return [h](bool on) {
        if (Follow* live = h.Get()) live->SetEnabled(on);
    };
}

Look* LookAtCamera(Object* obj) {
    if (!obj) return nullptr;
    auto* l = obj->AddComponent<Look>();
    l->camera = Camera::Main();
    return l;
}

}  // namespace lv
