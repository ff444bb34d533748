#pragma once
// The phone main scene's single navigation state. Every appState call raises screenChange,
// also when the state stays the same, so the shown panel restarts.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"

namespace lv {

enum class mbStates {
    home = 0,
    settings = 1,
    scenicVideo = 2,
    scenicAudio = 3,
    scenicResult = 4,
    interactivePicker = 5,
    interactiveAudio = 6,
    interactiveResult = 7,
    audioOnly = 8,
    downloads = 9,
    tutorial = 10,
    playlist = 11,
    audioPlayer = 12,
};

class mobileStates : public Component {
public:
    static inline Handle<mobileStates> Instance;
    static inline Event<> screenChange;

    mbStates currentState = mbStates::home;

    void appState(mbStates newState);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void ResetStatics() { screenChange.Clear(); }
    static inline const ResetRegistry::Entry _reset{&ResetStatics};
};

}  // namespace lv
