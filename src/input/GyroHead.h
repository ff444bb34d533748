#pragma once
// Phone look by gyroscope: the object turns with the phone, smoothed, calibrated one second
// after start so that the direction it faced at start is where the phone then points.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"

namespace lv {

class GyroHead : public Component {
public:
    float smoothing = 0.1f;

    Object* GyroRaw() const { return _gyroRaw.Get(); }
    float CalibrationYaw() const { return _calibrationYaw; }
    void Calibrate();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    float _initialYaw = 0;
    float _appliedGyroYaw = 0;
    float _calibrationYaw = 0;
    float _savedSmoothing = 0.1f;
    Handle<Object> _gyroRaw;
};

}  // namespace lv
