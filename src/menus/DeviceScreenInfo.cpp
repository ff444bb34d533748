/*
 * Sorts the screen into a ratio class when the component wakes and announces it.
 */
#include "menus/DeviceScreenInfo.h"

#include <algorithm>

#include "platform/ui/Ui.h"

namespace lv {

int DeviceScreenInfo::Classify(float width, float height) {
    const float longer = std::max(width, height), shorter = std::min(width, height);
    // A screen of no size gets class 1 instead of a division by zero.
    if (!(longer > 0)) return 1;
    // 1080 by 1920 gives 0.5625, so class 3.
    const float r = shorter / longer;
    if (r >= 0.7f) return 1;
    if (r >= 0.6f) return 2;
    if (r >= 0.5f) return 3;
    return 4;
}

void DeviceScreenInfo::Awake() {
    const Vec2 screen = Ui::ScreenSize();
    // Stored before the event, so that listeners read the new class.
    aspectRatio = Classify(screen.x, screen.y);
    OnResponsiveSet.Invoke();
}

}  // namespace lv
