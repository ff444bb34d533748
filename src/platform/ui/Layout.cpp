/*
 * Answers a layout's questions about an object by looking through the parts its rectangle lists.
 * The three size queries share one search and differ only in the getter and in how they treat the
 * result; IgnoresLayout searches the same parts for an opt-out flag.
 */
#include "platform/ui/Layout.h"

#include "platform/engine/Object.h"
#include "platform/ui/LayoutElement.h"

namespace lv {

namespace {
// The value of the highest-priority elements that have one (the largest among them).
float Query(const RectTransform* rt, float (ILayoutElement::*get)(Axis) const, Axis axis, float fallback) {
    if (!rt) return fallback;
    float value = fallback;
    int priority = -1000000;
    for (const UiPart& part : rt->Parts()) {
        const ILayoutElement* e = part.element;
        if (!e) continue;
        const float v = (e->*get)(axis);
        // Skipped before its priority counts, so a LayoutElement left at -1 does not hide a text's
        // size despite its higher priority.
        if (v < 0) continue;
        const int p = e->LayoutPriority();
        // With 30 and 50 at priority 0 the result is 50; a 20 at priority 1 replaces both.
        if (p > priority) {
            priority = p;
            value = v;
        } else if (p == priority && v > value) {
            value = v;
        }
    }
    return value;
}
}  // namespace

float LayoutUtility::MinSize(const RectTransform* rt, Axis axis) { return Query(rt, &ILayoutElement::MinSize, axis, 0); }

float LayoutUtility::PreferredSize(const RectTransform* rt, Axis axis) {
    // Each query picks its own winning element, so a preferred 20 can meet a minimum of 30; the
    // result is then 30.
    return std::max(MinSize(rt, axis), Query(rt, &ILayoutElement::PreferredSize, axis, 0));
}

float LayoutUtility::FlexibleSize(const RectTransform* rt, Axis axis) {
    return Query(rt, &ILayoutElement::FlexibleSize, axis, 0);
}

bool LayoutUtility::IgnoresLayout(const Object* obj) { return IgnoresLayout(RectTransform::Of(obj)); }

bool LayoutUtility::IgnoresLayout(const RectTransform* rt) {
    if (!rt) return false;
    for (const UiPart& part : rt->Parts())
        if (part.layoutElement && part.layoutElement->ignoreLayout) return true;
    return false;
}

}  // namespace lv
