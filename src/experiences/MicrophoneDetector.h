#pragma once
// Tells the user, once per run, when the microphone cannot be used (no permission, or no
// microphone at all), and takes the message away as soon as it can.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"

namespace lv {

class DefaultPopUp;

class MicrophoneDetector : public Component {
public:
    static constexpr const char* Message = "Microphone access is required for certain app features.";
    // The alert was shown during this run.
    static inline bool Alerted = false;

    // Whether the recording permission is granted and there is a microphone to record from.
    static bool HasMicPermissions();

protected:
    void Start() override;
    void Update() override;

private:
    Handle<DefaultPopUp> _alert;
    bool _checking = false;

    static void ResetStatics() { Alerted = false; }
    static inline const ResetRegistry::Entry _reset{&ResetStatics};
};

}  // namespace lv
