#include "platform/ui/DrawList.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace lv {

namespace {
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void Walk(Object* o, DrawItem state, std::vector<DrawItem>& out, bool isRoot) {
    if (!o->ActiveInHierarchy()) return;
    const auto& comps = o->Components();
    for (auto& c : comps) {
        if (!c->IsAlive() || !c->Enabled()) continue;
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) {
            state.groupAlpha = g->ignoreParentGroups ? g->alpha : state.groupAlpha * g->alpha;
            state.blocksRaycasts = g->ignoreParentGroups ? g->blocksRaycasts : state.blocksRaycasts && g->blocksRaycasts;
        } else if (dynamic_cast<RectMask*>(c.get())) {
            if (auto* rt = o->GetComponent<RectTransform>()) {
                const Rect r = rt->CanvasRect();
                state.clip = state.clipped ? Intersect(state.clip, r) : r;
                state.clipped = true;
            }
        } else if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && !isRoot && cv->overrideSorting) {
            state.sortingOrder = cv->SortingOrder();
        }
    }
    for (auto& c : comps) {
        if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get())) {
            DrawItem item = state;
            item.graphic = g;
            out.push_back(item);
        }
    }
    for (size_t i = 0; i < o->Children().size(); ++i) Walk(o->Children()[i], state, out, false);
}
}  // namespace

void CollectDrawList(Canvas* root, std::vector<DrawItem>& out) {
    if (!root || !root->IsActiveAndEnabled()) return;
    DrawItem start;
    start.sortingOrder = root->SortingOrder();
    Walk(root->GetObject(), start, out, true);
}

}  // namespace lv
