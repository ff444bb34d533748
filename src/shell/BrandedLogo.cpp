/*
 * Swaps only the image's texture; a handle that yields null is skipped.
 */
#include "shell/BrandedLogo.h"

#include "platform/ui/Image.h"

namespace lv {

void BrandedLogo::Brand(const lv::Brand& brand) {
    if (Image* image = _image.Get()) image->texture = brand.LogoTexture;
}

}  // namespace lv
