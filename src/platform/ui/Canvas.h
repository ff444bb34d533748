#pragma once
// A root of UI drawing. Screen-space canvases cover the screen (pixels, origin lower-left,
// y up) in layout units scaled by the scale factor; world-space canvases are placed by
// their object's transform, sized in units by their rectangle, facing along +z (the
// viewer looks along the canvas's forward). A canvas below another one is nested: it
// takes its parent's mode and may override the sorting order.
#include <vector>

#include "platform/ui/UiBehaviour.h"
#include "platform/engine/Math.h"

namespace lv {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
enum class ScaleMode {
    ConstantPixelSize,   // scale factor as set
    ScaleWithScreenSize  // reference resolution and width/height match
};

class Canvas : public UiBehaviour {
public:
    RenderMode GetRenderMode() const;  // of the root canvas
    void SetRenderMode(RenderMode mode);
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // A nested canvas sorts by its own order only when this is set.
    bool overrideSorting = false;
    // World space: graphics seen from behind are not hit by rays.
    bool ignoreReversedGraphics = true;

    ScaleMode GetScaleMode() const { return _scaleMode; }
    void SetScaleMode(ScaleMode mode);
    Vec2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vec2 r);
    // 0: match the width, 1: match the height (logarithmic blend between).
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float m);
    // Effective factor from layout units to screen pixels (1 for world space).
    float ScaleFactor() const;
    void SetScaleFactor(float f);  // ConstantPixelSize

    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // Sorting order that applies to graphics directly under this canvas.
    int EffectiveSortingOrder() const;
    RectTransform* GetRectTransform() const;
    // Where a world ray meets this world-space canvas's plane, in canvas coordinates, and how
    // far along the ray; false when it runs parallel, starts past it, or (with
    // `frontOnly`) comes from behind.
    bool RayToCanvas(Vec3 origin, Vec3 direction, Vec2& canvasPoint, float& distance, bool frontOnly) const;

    bool IsLayoutDirty() const { return _dirty; }
    void MarkLayoutDirty() { _dirty = true; }
    void ClearLayoutDirty() { _dirty = false; }

    // Screen size in pixels (set by the window or the test).
    static Vec2 ScreenSize() { return _screen; }
    static void SetScreenSize(Vec2 size);
    // Enabled root canvases on active objects, in the order they were enabled.
    static std::vector<Canvas*> Roots();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode _mode = RenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    ScaleMode _scaleMode = ScaleMode::ConstantPixelSize;
    Vec2 _referenceResolution{800, 600};
    float _match = 0;
    float _scaleFactor = 1;
    bool _dirty = true;
    static inline Vec2 _screen{1080, 1920};
};

}  // namespace lv
