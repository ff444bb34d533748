#pragma once
// The single video player: the picture on the 360-degree sphere or on the flat screen, a
// short covering fade between two media, the brand watermark over the sphere, and the
// view behaviours (touch rotation of the sphere, the phone's screen that follows the head).
#include <string>

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/render/SceneRenderers.h"
#include "playback/MediaController.h"

namespace lv {

class VideoController : public MediaController {
public:
    static inline Handle<VideoController> Instance;
    static constexpr float ForcedFadeTime = 0.25f;  // seconds of each half of the cover fade

    // Layout references.
    Handle<Object> _sphereTarget;
    Handle<Object> _planeTarget;
    Handle<Object> _sphereWatermark;
    Handle<ShellRenderer> _sphereFade;
    Handle<ShellRenderer> _planeFade;
    Material _opaque{.color = Color::Black()};
    Material _transparent{.color = Color::Clear()};

    bool FadeDone() const { return _fadeDone; }
    bool WatermarkOn() const { return _watermarkOn; }
    bool ToSphere() const { return _toSphere; }
    float BufferingProgress() const { return EventPlayer().BufferingProgress(); }

    void PlayVideoFromPath(const std::string& path, bool sphere, bool watermark, std::function<void()> onFinished);
    void PlayStreamingAssetsVideo(const std::string& videoName, bool sphere, bool watermark,
                                  std::function<void()> onFinished);

    // Stores the flag and turns the sphere back to its starting orientation (180° about up).
    void SetIsTouchRotationActive(bool value);
    bool IsTouchRotationActive() const { return _isTouchRotationActive; }
    // Phones: the flat screen goes under a "Pivot" that copies the camera's rotation.
    void SetPlane();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    Routine SettingUpPlay(std::string fileName, MediaPathType fileLocation, std::function<void()> onFinished) override;

private:
    void BlendCovers(const Material& from, const Material& to, float f);
    void TouchRotation();

    bool _fadeDone = true;
    bool _watermarkOn = false;
    bool _toSphere = true;
    bool _isTouchRotationActive = false;
    Vec3 _lastMousePosition{};
};

// Copies the main camera's rotation onto its object every frame.
class Pivot : public Component {
protected:
    void Update() override;
};

}  // namespace lv
