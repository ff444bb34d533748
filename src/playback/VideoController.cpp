/*
 * Plays video on a sphere or a flat plane and hides each change of media behind a fading cover.
 * The public play methods store the target surface and the watermark choice, then the base class
 * starts the SettingUpPlay override here. That routine covers the screen, swaps the surfaces,
 * opens the media through the base version, waits for a moving picture and uncovers it. Update
 * replaces the base version, so it runs the timeline itself before turning the sphere by touch.
 */
#include "playback/VideoController.h"

#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/xr/Input.h"
#include "platform/xr/PhoneInput.h"
#include "platform/xr/XrDevice.h"
#include "shell/BrandManager.h"

namespace lv {

void VideoController::Awake() {
    if (!Singleton(this, Instance)) return;
    // Must come before the lines below, because EventPlayer() dereferences the handle that the
    // base Awake sets.
    MediaController::Awake();
    // The screens show the player's picture; the texture object lives as long as the player.
    // (the first sphere below the target is the screen; the watermark's comes after it).
    if (auto* sphere = _sphereTarget.Get())
        if (auto* r = sphere->GetComponentInChildren<SphereRenderer>(true)) r->material.texture = EventPlayer().Texture();
    if (auto* plane = _planeTarget.Get())
        if (auto* r = plane->GetComponentInChildren<PlaneRenderer>(true)) r->material.texture = EventPlayer().Texture();
}

void VideoController::Start() { SetPlane(); }

void VideoController::OnDestroy() {
    MediaController::OnDestroy();
    SingletonDestroy(this, Instance);
}

void VideoController::OnDisable() {
    // Leaves both covers clear, however far a fade had got.
    BlendCovers(_transparent, _transparent, 0);
}

void VideoController::Update() {
    TimeLineEventUpdate();
    TouchRotation();
}

void VideoController::PlayVideoFromPath(const std::string& path, bool sphere, bool watermark,
                                        std::function<void()> onFinished) {
    // Both choices are stored first and read by the routine after its fade, so the old picture
    // keeps its surface until it is covered.
    _toSphere = sphere;
    _watermarkOn = sphere && watermark;
    PlayFromAbsolutePathOrUrl(path, std::move(onFinished));
}

void VideoController::PlayStreamingAssetsVideo(const std::string& videoName, bool sphere, bool watermark,
                                               std::function<void()> onFinished) {
    _toSphere = sphere;
    _watermarkOn = sphere && watermark;
    PlayFromStreamingAssets(videoName, std::move(onFinished));
}

void VideoController::BlendCovers(const Material& from, const Material& to, float f) {
    // Both covers get the same blend, so the fade need not know which surface is showing.
    for (ShellRenderer* shell : {_sphereFade.Get(), _planeFade.Get()}) {
        if (!shell) continue;
        shell->from = from;
        shell->to = to;
        shell->SetBlend(f);
    }
}

Routine VideoController::SettingUpPlay(std::string fileName, MediaPathType fileLocation,
                                       std::function<void()> onFinished) {
    // Blend per second: if ForcedFadeTime were 0.5, a frame of 0.02 s would add 0.04 and the fade
    // would take about 25 frames.
    const float rate = 1.f / ForcedFadeTime;
    _fadeDone = false;
    float f = 0;
    do {
        BlendCovers(_transparent, _opaque, f);
        co_await NextFrame();
        f += Time::DeltaTime() * rate;
    } while (f < 1);

    // The loop ends without drawing f = 1, so the full cover is set here before the surfaces
    // change.
    BlendCovers(_opaque, _opaque, 0);
    Stop();
    if (auto* plane = _planeTarget.Get()) plane->SetActive(!_toSphere);
    if (auto* sphere = _sphereTarget.Get()) sphere->SetActive(_toSphere);
    if (auto* mark = _sphereWatermark.Get()) mark->SetActive(_watermarkOn);

    co_await MediaController::SettingUpPlay(std::move(fileName), fileLocation, std::move(onFinished));

    // Keep asking until the picture is really moving.
    for (;;) {
        MediaPlayer& p = CurrentPlayer();
        // Being opened and playing is not enough; the clock must also have reached 100 ms. At 60
        // ms the cover stays for another frame.
        if (p.IsOpened() && p.IsPlaying() && p.CurrentTimeMs() >= 100) break;
        p.Play();
        co_await NextFrame();
    }

    // Set as the cover starts to clear, not when it has gone: from here the picture is moving.
    _fadeDone = true;
    f = 0;
    do {
        BlendCovers(_opaque, _transparent, f);
        co_await NextFrame();
        f += Time::DeltaTime() * rate;
    } while (f < 1);
    BlendCovers(_transparent, _transparent, 0);
}

void VideoController::SetIsTouchRotationActive(bool value) {
    _isTouchRotationActive = value;
    // Switching either way puts the sphere back to its half turn and drops whatever dragging had
    // added.
    if (auto* sphere = _sphereTarget.Get()) sphere->localRotation = Quat::Euler(0, 180, 0);
}

void VideoController::TouchRotation() {
    if (!_isTouchRotationActive) return;
    Object* sphere = _sphereTarget.Get();
    const float dt = Time::DeltaTime();
    if (XrDevice::IsDevelopment()) {
        const Vec2 mouse = Input::MousePosition();
        if (sphere && Input::GetMouseButton(0))
            sphere->localRotation = sphere->localRotation * Quat::AngleAxis((mouse.x - _lastMousePosition.x) * dt, Vec3::Up());
        // Stored with the button up as well, so a drag starts from the last frame's position.
        // Moving from 400 to 410 in a frame of 0.02 s gives an angle of 0.2.
        _lastMousePosition = Vec3{mouse.x, mouse.y, 0};
        return;
    }
    if (sphere && PhoneInput::TouchCount() > 0)
        sphere->localRotation =
            sphere->localRotation * Quat::AngleAxis(PhoneInput::GetTouch(0).deltaPosition.x * dt, Vec3::Up());
}

void VideoController::SetPlane() {
    if (BrandManager::IsVR()) return;
    Object* plane = _planeTarget.Get();
    // After the first run the parent is the pivot, so a repeated call does nothing.
    if (!plane || plane->Parent() != GetObject()) return;
    Object* pivot = Object::Create("Pivot", GetObject());
    // With the pivot at the camera, turning it swings the plane around the viewer at a constant
    // distance.
    if (Camera* cam = Camera::Main()) pivot->SetPosition(cam->GetObject()->Position());
    pivot->SetRotation(Quat::Identity());
    // The world pose is saved before the change of parent and restored after it, so the plane
    // stays where the layout put it.
    const Vec3 at = plane->Position();
    const Quat facing = plane->Rotation();
    plane->SetParent(pivot);
    plane->SetPosition(at);
    plane->SetRotation(facing);
    pivot->AddComponent<Pivot>();
}

void Pivot::Update() {
    // Copies the rotation alone; the position stays as SetPlane set it.
    if (Camera* cam = Camera::Main()) GetObject()->SetRotation(cam->GetObject()->Rotation());
}

}  // namespace lv
