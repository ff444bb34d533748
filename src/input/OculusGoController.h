#pragma once
// The pointer: a hand-held controller's laser when one is connected, else head gaze with an
// optional dwell click. The choice is made every frame; screens hide and show the pointer
// with SetControllerState.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/ResetRegistry.h"

namespace lv {

class Graphic;
class Image;
class LineRenderer;
class OculusGoController;
class OculusInputModule;

class Controller {
public:
    virtual ~Controller() = default;
    Handle<Object> Cursor;
    Handle<Object> RayTransform;
    Handle<Graphic> PointerMesh;

    virtual void SetActive(bool value);
    virtual void Update(OculusGoController& state);
};

// The hand-held pointer.
class GoController : public Controller {
public:
    Handle<Object> LeftHandAnchor;
    Handle<Object> RightHandAnchor;
    Handle<LineRenderer> LaserRenderer;
    // How far the laser reaches when it meets no UI.
    float laserLength = 3;

    void SetActive(bool value) override;
    void Update(OculusGoController& state) override;
};

// Head gaze. With ForceAutoClickGaze, resting on an element for SecondsAutoClick clicks it;
// the next dwell starts AfterClickDelay later.
class GazeController : public Controller {
public:
    Handle<OculusInputModule> InputModule;
    Handle<Image> Clicker;
    float SecondsAutoClick = 3;
    float AfterClickDelay = 3;

    Object* HoveredObject() const { return _hovered.Get(); }
    float RemainingDelay() const { return _delay; }

    void Update(OculusGoController& state) override;

private:
    Handle<Object> _hovered;
    float _delay = 0;
};

class OculusGoController : public Component {
public:
    static inline Handle<OculusGoController> Instance;
    // Gaze with dwell click even while a hand-held controller is connected (settings).
    static inline bool ForceAutoClickGaze = false;

    Handle<OculusInputModule> inputModule;
    Color idleColor = Color::White();
    Color clickColor{0.3f, 0.6f, 1.f, 1.f};
    GoController goController;
    GazeController gazeController;

    bool IsActive() const { return _isActive; }
    // Shows (true) or hides (false) the pointer; a call that changes nothing does nothing.
    void SetControllerState(bool state);
    // The controller this frame's input calls for.
    Controller& Choose();
    Controller* LastChosen() const { return _last; }
    // The colour of the pointer: click colour while the primary pointer button is held.
    Color PointerColor() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void ResetStatics() { ForceAutoClickGaze = false; }
    static inline const ResetRegistry::Entry _reset{&ResetStatics};
    bool _isActive = true;
    Controller* _last = nullptr;
};

}  // namespace lv
