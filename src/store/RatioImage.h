#pragma once
// An image shown at its texture's own aspect ratio: the object carries an Image and an
// AspectRatioFitter, and a new texture sets the fitter's ratio.
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/image/Texture.h"

namespace lv {

class AspectRatioFitter;
class Image;

class AspectRatioImage : public Component {
public:
    // Looked up on this object when not set.
    Handle<Image> image;
    Handle<AspectRatioFitter> fitter;
    // Shown instead when the cache answers with no image (or an empty one); none leaves
    // the image's plain colour.
    TexturePtr placeholder;

    TexturePtr Texture() const;
    void SetTexture(TexturePtr texture);
    lv::Color Color() const;
    void SetColor(lv::Color color);

    // Asks the image cache for `address` on behalf of `owner`, with SetTexture as the
    // callback; `then` runs after it with the answer (null: no image).
    void RequestTexture(Entity* owner, const std::string& address, std::function<void(TexturePtr)> then = {});

private:
    Image* GetImage();
    AspectRatioFitter* GetFitter();
};

}  // namespace lv
