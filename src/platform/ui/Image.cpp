/*
 * Derives an image's preferred size and drawing area from its texture.
 */
#include "platform/ui/Image.h"

#include "platform/ui/RectTransform.h"

namespace lv {

Vec2 Image::NativeSize() const {
    if (!texture || texture->Empty()) return {};
    return {static_cast<float>(texture->width), static_cast<float>(texture->height)};
}

float Image::PreferredSize(Axis axis) const {
    const Vec2 n = NativeSize();
    return axis == Axis::Horizontal ? n.x : n.y;
}

Rect Image::DrawRect() const {
    Rect r = GetRectTransform()->GetRect();
    // The height check also keeps the division below from dividing by zero.
    if (!preserveAspect || type == ImageType::Sliced || !texture || texture->Empty() || r.height <= 0) return r;
    const float aspect = texture->Aspect();
    // A 400 by 100 rectangle with aspect 2 is too wide: the picture becomes 200 wide and moves in
    // by 100.
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        r.x += (r.width - w) / 2;
        r.width = w;
    } else {
        const float h = r.width / aspect;
        r.y += (r.height - h) / 2;
        r.height = h;
    }
    return r;
}

}  // namespace lv
