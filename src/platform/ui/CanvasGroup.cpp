/*
 * Works out the fade-group values for one object by climbing from that object through its parents
 * on each call, with nothing cached. The three queries share the same walk and fold each group's
 * value into a neutral start of 1 or true.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

namespace lv {

namespace {
// Visits the enabled groups from `obj` upwards until one ignores its parents.
template <class F> void ForGroups(const Object* obj, F&& f) {
    for (const Object* o = obj; o; o = o->Parent()) {
        bool stop = false;
        const RectTransform* rt = RectTransform::Of(o);
        if (rt && rt->IsActiveAndEnabled()) {
            for (const UiPart& p : rt->Parts())
                if (p.group) {
                    f(*p.group);
                    // Only noted here, so this group's value and the other groups on the same
                    // object still count.
                    stop = stop || p.group->ignoreParentGroups;
                }
        } else {
            // Inactive (or still being built) objects list no parts.
            for (auto& c : o->Components()) {
                if (!c->IsAlive() || !c->Enabled()) continue;
                if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) {
                    f(*g);
                    stop = stop || g->ignoreParentGroups;
                }
            }
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const Object* obj) {
    float a = 1;
    // Alpha 0.5 here and 0.5 on the parent give 0.25, or 0.5 if this group ignores its parents.
    ForGroups(obj, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::EffectiveInteractable(const Object* obj) {
    bool v = true;
    ForGroups(obj, [&](const CanvasGroup& g) { v = v && g.interactable; });
    return v;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const Object* obj) {
    bool v = true;
    ForGroups(obj, [&](const CanvasGroup& g) { v = v && g.blocksRaycasts; });
    return v;
}

}  // namespace lv
