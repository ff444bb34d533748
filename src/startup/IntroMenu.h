#pragma once
// The intro panel: fades in after a second and plays the intro video on the flat screen;
// it is done when the video ends or the skip button is pressed.
#include <functional>
#include <string>

#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"
#include "startup/StartPanel.h"

namespace lv {

class Button;
class CanvasGroup;

class IntroMenu : public StartPanel {
public:
    using PlayVideo = std::function<void(const std::string& name, bool sphere, bool watermark, Action onFinished)>;

    Handle<CanvasGroup> _canvasGroup;
    Handle<Button> _skipButton;
    static constexpr const char* IntroVideoName = "Intro.mp4";

    // Plays a file of the read-only media folder; set by the video controller (none: the
    // panel waits for the skip button).
    static inline PlayVideo PlayStreamingAssetsVideo;
    static void ResetStatics() { PlayStreamingAssetsVideo = {}; }

    void Show(Action onDone) override;

protected:
    void Awake() override;

private:
    static inline const ResetRegistry::Entry _reset{&ResetStatics};
    Routine FadeIn();
};

}  // namespace lv
