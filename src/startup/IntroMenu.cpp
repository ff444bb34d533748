#include "startup/IntroMenu.h"

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "shell/Common.h"

namespace lv {

void IntroMenu::Awake() {
    if (Button* skip = _skipButton.Get()) skip->onClick.AddListener([this] { Done(); });
    if (CanvasGroup* group = _canvasGroup.Get()) group->alpha = 0;
}

void IntroMenu::Show(Action onDone) {
    StartPanel::Show(std::move(onDone));
    StartRoutine(FadeIn());
    if (!PlayStreamingAssetsVideo) return;
    Handle<IntroMenu> self(this);
    // The video may end after the skip button already finished the panel.
    PlayStreamingAssetsVideo(IntroVideoName, false, false, [self] {
        IntroMenu* menu = self.Get();
        if (menu && menu->GetObject()->ActiveSelf()) menu->Done();
    });
}

Routine IntroMenu::FadeIn() {
    // Shown again, it fades in again rather than showing at once and then dropping to 0.
    if (CanvasGroup* group = _canvasGroup.Get()) group->alpha = 0;
    co_await Seconds(1);
    Handle<CanvasGroup> group = _canvasGroup;
    co_await Common::Lerp(1, [group](float t) {
        if (CanvasGroup* g = group.Get()) g->alpha = t;
    });
}

}  // namespace lv
