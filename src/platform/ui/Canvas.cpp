/*
 * Tracks the enabled canvases and works out nesting, scale, sorting order and ray hits from the
 * object hierarchy whenever asked. No parent or root is cached here, so these answers follow a
 * change of parent by themselves. Render mode and scale come from the outermost canvas, while the
 * sorting order comes from the nearest one that overrides it, or else the root. Changes that
 * affect layout only set a dirty flag, which stays until ClearLayoutDirty is called.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"

namespace lv {

namespace {
std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> v;
    return v;
}
}  // namespace

void Canvas::Awake() {
    Ui::RectOf(GetObject());
    Ui::EnsureInstalled();
}

void Canvas::OnEnable() {
    UiBehaviour::OnEnable();
    // Appending sets the order Roots returns; a canvas that is disabled and enabled again moves to
    // the end.
    EnabledCanvases().push_back(this);
    _dirty = true;
}

void Canvas::OnDisable() {
    UiBehaviour::OnDisable();
    std::erase(EnabledCanvases(), this);
}

std::vector<Canvas*> Canvas::Roots() {
    std::vector<Canvas*> out;
    for (Canvas* c : EnabledCanvases())
        if (c->IsRootCanvas()) out.push_back(c);
    return out;
}

namespace {
Canvas* CanvasOn(const Object* o) {
    if (auto* rt = RectTransform::Of(o)) return rt->CanvasHere();
    return o->GetComponent<Canvas>();
}
}  // namespace

bool Canvas::IsRootCanvas() const {
    // Starts at the parent, so the canvas does not find itself.
    for (Object* o = GetObject()->Parent(); o; o = o->Parent())
        if (CanvasOn(o)) return false;
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* found = this;
    // Goes on to the top instead of stopping at the first match, so the outermost canvas wins.
    for (Object* o = GetObject()->Parent(); o; o = o->Parent())
        if (auto* c = CanvasOn(o)) found = c;
    return found;
}

RenderMode Canvas::GetRenderMode() const {
    if (IsRootCanvas()) return _mode;
    return const_cast<Canvas*>(this)->RootCanvas()->_mode;
}

void Canvas::SetRenderMode(RenderMode mode) { _mode = mode; _dirty = true; }
void Canvas::SetScaleMode(ScaleMode mode) { _scaleMode = mode; _dirty = true; }
void Canvas::SetReferenceResolution(Vec2 r) { _referenceResolution = r; _dirty = true; }
void Canvas::SetMatchWidthOrHeight(float m) { _match = Clamp01(m); _dirty = true; }
void Canvas::SetScaleFactor(float f) { _scaleFactor = f; _dirty = true; }

float Canvas::ScaleFactor() const {
    if (!IsRootCanvas()) return const_cast<Canvas*>(this)->RootCanvas()->ScaleFactor();
    if (_mode == RenderMode::WorldSpace) return 1;
    if (_scaleMode == ScaleMode::ConstantPixelSize) return _scaleFactor > 0 ? _scaleFactor : 1;
    // A zero or negative size has no usable logarithm, so the scale falls back to 1.
    if (_referenceResolution.x <= 0 || _referenceResolution.y <= 0 || _screen.x <= 0 || _screen.y <= 0) return 1;
    // Blend in log space so that a screen twice as wide and half as high scales by 1 at 0.5.
    const float lw = std::log2(_screen.x / _referenceResolution.x);
    const float lh = std::log2(_screen.y / _referenceResolution.y);
    // A 1080x1920 screen with an 800x600 reference gives 1.35 at match 0, 3.2 at match 1 and about
    // 2.08 at 0.5.
    return std::exp2(LerpF(lw, lh, _match));
}

int Canvas::EffectiveSortingOrder() const {
    if (IsRootCanvas() || overrideSorting) return _sortingOrder;
    // The nearest canvas above answers by the same rule, so the search ends at an override or at
    // the root.
    for (Object* o = GetObject()->Parent(); o; o = o->Parent())
        if (auto* c = CanvasOn(o)) return c->EffectiveSortingOrder();
    return _sortingOrder;
}

RectTransform* Canvas::GetRectTransform() const { return RectTransform::Of(GetObject()); }

bool Canvas::RayToCanvas(Vec3 origin, Vec3 direction, Vec2& canvasPoint, float& distance, bool frontOnly) const {
    const Vec3 dir = direction.Normalized();
    const Object* o = GetObject();
    const Vec3 n = o->Forward();
    const float denom = Vec3::Dot(dir, n);
    // The dot product is positive when the ray travels along the canvas's forward, which is the
    // front view; near zero the ray is parallel and the division below would blow up.
    if (std::fabs(denom) < 1e-6f || (frontOnly && denom < 0)) return false;
    // As dir has unit length, t is a world distance: a canvas 5 units straight ahead gives 5.
    const float t = Vec3::Dot(o->Position() - origin, n) / denom;
    if (t < 0) return false;
    const Vec3 local = o->InverseTransformPoint(origin + dir * t);
    const lv::Rect r = GetRectTransform()->GetRect();
    // Measured from the rectangle's corner: local x 10 with r.x -50 gives 60. Points outside the
    // rectangle also return true, so the caller must check bounds.
    canvasPoint = {local.x - r.x, local.y - r.y};
    distance = t;
    return true;
}

void Canvas::SetScreenSize(Vec2 size) {
    if (size == _screen) return;
    _screen = size;
    // Disabled canvases are not in the list; OnEnable marks them dirty when they return.
    for (Canvas* c : EnabledCanvases()) c->_dirty = true;
}

}  // namespace lv
