#pragma once
// How layout components talk: elements report sizes, controllers set rectangles. The
// layout pass walks a dirty canvas top-down; on each object it runs the self-sizing
// controllers (fitters), then the one that places the children (a layout group), for the
// widths first and then for the heights (wrapped texts need their width for their height).
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/RectTransform.h"

namespace lv {

class Object;
class RectTransform;

// Something that reports sizes for layouts (texts, images, layout groups, LayoutElement).
// Implementers derive from UiBehaviour too, so that the layout finds them.
struct ILayoutElement {
    virtual ~ILayoutElement() = default;
    // Values below 0 mean "no opinion".
    virtual float MinSize(Axis axis) const { (void)axis; return -1; }
    virtual float PreferredSize(Axis axis) const = 0;
    virtual float FlexibleSize(Axis axis) const { (void)axis; return -1; }
    // Higher priority overrides lower; among equal ones the largest value wins.
    virtual int LayoutPriority() const { return 0; }
};

struct ILayoutController {
    virtual ~ILayoutController() = default;
    // Sizes this rectangle (fitters) or places the children (groups) along one axis.
    virtual void ApplyLayout(Axis axis) = 0;
    // Fitters run before groups on the same object.
    virtual bool SizesSelf() const { return false; }
    // When this rectangle went from `before` to `after`: true if only the children put in
    // `visit` can have moved (the others keep their place), false if all may have.
    virtual bool ChildrenToVisit(const Rect& before, const Rect& after, std::vector<Object*>& visit) const {
        (void)before, (void)after, (void)visit;
        return false;
    }
};

class LayoutUtility {
public:
    static float MinSize(const RectTransform* rt, Axis axis);
    static float PreferredSize(const RectTransform* rt, Axis axis);  // at least the min size
    static float FlexibleSize(const RectTransform* rt, Axis axis);
    // A LayoutElement with ignoreLayout takes the object out of its parent's group.
    static bool IgnoresLayout(const Object* obj);
    static bool IgnoresLayout(const RectTransform* rt);
};

}  // namespace lv
