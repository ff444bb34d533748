/*
 * Decides every frame which arrows to show, from the pointer in use and from how far the content
 * reaches past the viewport each way. Without a scroll view, or while the gaze does not point,
 * both are hidden.
 */
#include "menus/GazeScrollArrows.h"

#include "input/OculusGoController.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace lv {

bool GazeScrollArrows::GazePoints() {
    const OculusGoController* c = OculusGoController::Instance.Get();
    return c && c->LastChosen() == &c->gazeController;
}

void GazeScrollArrows::LateUpdate() {
    const ScrollRect* s = scroll.Get();
    bool showUp = false, showDown = false;
    if (s && GazePoints()) {
        const RectTransform* content = s->content.Get();
        const RectTransform* view = s->viewport ? s->viewport.Get() : RectTransform::Of(s->GetObject());
        // Half a unit either way is the end (positions are clamped there).
        constexpr float kEnd = 0.5f;
        const float beyond = content && view ? content->GetRect().height - view->GetRect().height : 0;
        if (beyond > kEnd) {
            const float y = s->VerticalNormalizedPosition();
            // The normalized position is 1 at the top and 0 at the bottom: with 400 units beyond
            // and y at 0.75, 100 lie above and 300 below.
            showUp = (1 - y) * beyond > kEnd;
            showDown = y * beyond > kEnd;
        }
    }
    if (Object* o = up.Get(); o && o->ActiveSelf() != showUp) o->SetActive(showUp);
    if (Object* o = down.Get(); o && o->ActiveSelf() != showDown) o->SetActive(showDown);
}

}  // namespace lv
