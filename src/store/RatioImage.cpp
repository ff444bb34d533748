/*
 * Shows a texture on an Image and passes its proportions to an AspectRatioFitter; textures loaded
 * through ImageDownloader arrive by the same SetTexture.
 */
#include "store/RatioImage.h"

#include "platform/engine/Singleton.h"
#include "platform/ui/Image.h"
#include "platform/ui/RatioFitter.h"
#include "store/ImageDownloader.h"

namespace lv {

Image* AspectRatioImage::GetImage() { return CachedComponent(this, image); }
AspectRatioFitter* AspectRatioImage::GetFitter() { return CachedComponent(this, fitter); }

TexturePtr AspectRatioImage::Texture() const {
    // Looks the component up without storing it, since this method is const.
    auto* img = image.Get() ? image.Get() : GetComponent<Image>();
    return img ? img->texture : nullptr;
}

// A null or empty texture gives way to the placeholder if there is one, else it is still assigned.
// A 400 by 200 texture gives the ratio 2.0.
void AspectRatioImage::SetTexture(TexturePtr texture) {
    const bool usable = texture && !texture->Empty();
    if (!usable && placeholder) texture = placeholder;
    if (auto* img = GetImage()) img->texture = texture;
    // None or an empty texture keeps the ratio it had.
    if (texture && texture->width > 0 && texture->height > 0)
        if (auto* f = GetFitter())
            f->SetAspectRatio(static_cast<float>(texture->width) / static_cast<float>(texture->height));
}

lv::Color AspectRatioImage::Color() const {
    auto* img = image.Get() ? image.Get() : GetComponent<Image>();
    return img ? img->color : lv::Color::White();
}

void AspectRatioImage::SetColor(lv::Color color) {
    if (auto* img = GetImage()) img->color = color;
}

void AspectRatioImage::RequestTexture(Entity* owner, const std::string& address, std::function<void(TexturePtr)> then) {
    // The answer may come after this component is destroyed, so a handle is captured; `then` runs
    // either way and gets the loaded texture, not the placeholder.
    const Handle<AspectRatioImage> self(this);
    ImageDownloader::RequestTexture(owner, address, [self, then = std::move(then)](TexturePtr t) {
        if (self) self->SetTexture(t);
        if (then) then(std::move(t));
    });
}

}  // namespace lv
