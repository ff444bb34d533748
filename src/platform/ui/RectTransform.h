#pragma once
// The rectangle every UI object has: anchors in the parent's rectangle, a pivot, and a
// position and size relative to the anchors. Rectangles are computed on demand from the
// parent chain, so they are always current; the layout pass only moves and sizes children
// of layout groups and fitters, and copies each pivot position into the object's transform.
//
// The pass does only what changed: a change marks its rectangle, the groups that place it
// (up to the first parent that places none) and the way up to the canvas; the pass walks
// the marked ways and below a rectangle only when that rectangle itself came out different.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace lv {

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutElement;
class Object;
class Selectable;
class UiBehaviour;
struct ILayoutController;
struct ILayoutElement;

// An enabled UI component of the object, with what it is.
struct UiPart {
    UiBehaviour* behaviour = nullptr;
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    Canvas* canvas = nullptr;
    ILayoutController* controller = nullptr;
    ILayoutElement* element = nullptr;
    Selectable* selectable = nullptr;
    LayoutElement* layoutElement = nullptr;
    bool mask = false;
};

// Local point → canvas coordinates: origin + axisX * x + axisY * y.
struct CanvasTransform {
    Vec2 origin{}, axisX{1, 0}, axisY{0, 1};
    Vec2 Apply(Vec2 p) const { return origin + axisX * p.x + axisY * p.y; }
    // Canvas point → local; false when the transform is degenerate (zero scale).
    bool Inverse(Vec2 canvasPoint, Vec2& local) const;
};

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

class RectTransform final : public Component {
public:
    // The RectTransform of `obj` (null when it has none); quick when it is the first component.
    static RectTransform* Of(const Object* obj);
    // The enabled UI components of this object, in the order they were enabled.
    const std::vector<UiPart>& Parts() const { return _parts; }
    void AddPart(UiBehaviour* b);
    void RemovePart(UiBehaviour* b);
    // The canvas component on this object (enabled), or null.
    Canvas* CanvasHere() const;

    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    Vec2 Pivot() const { return _pivot; }
    Vec2 AnchoredPosition() const { return _anchoredPosition; }
    Vec2 SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);

    // Edges relative to the anchor corners (lower-left and upper-right).
    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Anchors (0,0)-(1,1) with zero offsets: fills the parent.
    void Stretch();
    // Size along an axis, whatever the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetSize(Vec2 size);
    // Anchors on one parent edge, `inset` away from it, `size` long (what layout groups use).
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The rectangle in local space, the pivot at the origin.
    Rect GetRect() const;
    Vec2 Size() const { return GetRect().size(); }
    // The pivot's position in the parent's local space (relative to the parent's pivot).
    Vec2 LocalPivotPosition() const;
    // The same two for a given parent rectangle (layout walks that know it already).
    lv::Rect RectInParent(const lv::Rect& parentRect) const;
    Vec2 PivotInParent(const lv::Rect& parentRect) const;

    // Local point → coordinates of the root canvas (origin at its lower-left corner),
    // through every position, rotation and scale on the way (flattened to the canvas plane).
    Vec2 LocalToCanvas(Vec2 local) const;
    CanvasTransform GetCanvasTransform() const;
    // The bounding rectangle in canvas coordinates.
    Rect CanvasRect() const;
    // Corners lower-left, upper-left, upper-right, lower-right: canvas coordinates…
    void GetCanvasCorners(Vec2 out[4]) const;
    // …world positions (world-space canvases; screen-space canvases give screen pixels, z 0).
    void GetWorldCorners(Vec3 out[4]) const;
    Vec3 WorldCenter() const;
    // Canvas coordinates → local point; false when this rectangle is degenerate.
    bool CanvasToLocal(Vec2 canvasPoint, Vec2& local) const;

    RectTransform* ParentRect() const;
    // A root canvas, or an element without a parent rectangle: where canvas coordinates start.
    bool IsTopRect() const;
    // The outermost canvas above (or on) this object; null when there is none.
    Canvas* RootCanvas() const;
    // Marks this rectangle's layout out of date (see above). Setters call it when a value
    // changes; a setter that keeps the value marks nothing.
    void MarkLayoutDirty() const;

protected:
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }
    // Laid out again under its new parent (which counts its children anew as well).
    void OnParentChanged() override {
        _queued = false;  // listed, if at all, by the old parent
        Changed();
    }

private:
    friend class LayoutVisit;
    friend class LayoutGroup;
    Vec3 ToRootLocal(Vec3 p) const;
    // This rectangle came or went, or its part in its parent's layout changed.
    void Changed();
    // Sets a value, marking the layout only when it changes.
    template <class T> void Change(T& field, const T& value) {
        if (field == value) return;
        field = value;
        MarkLayoutDirty();
    }

    Vec2 _anchorMin{0.5f, 0.5f}, _anchorMax{0.5f, 0.5f}, _pivot{0.5f, 0.5f};
    Vec2 _anchoredPosition{}, _sizeDelta{100, 100};
    std::vector<UiPart> _parts;
    // Layout pass bookkeeping: this rectangle (and what places it) needs the pass; it is on
    // its parent's list of children with work below; the pass is inside it now; children
    // without a rectangle of their own have work below; the children with work below; the
    // rectangle it last laid out.
    mutable bool _layoutDirty = true, _queued = false, _visiting = false, _scanAll = false;
    mutable std::vector<Handle<Object>> _dirtyKids;
    static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
    Rect _laidOut{kUnset, kUnset, kUnset, kUnset};
    // Its position in the list of the layout group above (checked there before use).
    mutable size_t _groupPosition = SIZE_MAX;
};

}  // namespace lv
