#pragma once
// A picture: a texture tinted by a colour (a plain rectangle without texture), drawn whole,
// sliced at its borders, or partly filled (a radial 360° fill for progress rings).
#include "platform/image/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"

namespace lv {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Radial fills start at the bottom, right, top or left; linear fills at left/bottom (0) or the far end (1).
enum class FillOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image : public Graphic, public ILayoutElement {
public:
    TexturePtr texture;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    FillOrigin fillOrigin = FillOrigin::Bottom;
    bool fillClockwise = true;
    // Keep the texture's aspect ratio inside the rectangle (simple and filled images).
    bool preserveAspect = false;
    // Sliced: borders in texture pixels (left, bottom, right, top), drawn unstretched.
    float border[4] = {0, 0, 0, 0};
    // Simple images: rounded corners of this radius (layout units; 0: square), smooth edges.
    float cornerRadius = 0;
    // Simple images: > 0 draws only a ring this wide inside the edge (an outline).
    float outlineWidth = 0;
    // Alpha at the top edge relative to the bottom (a vertical fade; 1: even). A scrim
    // that darkens the bottom of a card is a dark image with topAlpha 0.
    float topAlpha = 1;
    // A soft black shadow under simple images: its blur in layout units (0: none) and its
    // depth. It falls a little below the image and fades with the image's own alpha.
    float shadowSize = 0;
    float shadowAlpha = 0.5f;
    // A picture: without a texture it draws nothing (not a white block while it loads or
    // when it cannot be had), so what is under it shows.
    bool pictureOnly = false;
    bool NothingToDraw() const override { return pictureOnly && !texture; }

    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float v) { _fillAmount = Clamp01(v); }

    // Where the texture is drawn in local space: the rectangle, or with preserveAspect the
    // largest centred part of it with the texture's aspect ratio.
    Rect DrawRect() const;
    // The texture's size in pixels (zero without texture).
    Vec2 NativeSize() const;
    float PreferredSize(Axis axis) const override;

private:
    float _fillAmount = 1;
};

}  // namespace lv
