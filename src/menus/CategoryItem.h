#pragma once
// One tile of the category picker: a picture, a label and a button.
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/image/Texture.h"

namespace lv {

class AspectRatioImage;
class Button;
class Text;

class CategoryItem : public Component {
public:
    // Set in the layout.
    Handle<AspectRatioImage> image;
    Handle<Text> label;
    Handle<Button> button;
    TexturePtr defaultTexture;  // tags without a thumbnail, and thumbnails that cannot be loaded

    void SetUp(const std::string& labelText, const std::optional<std::string>& thumbUrl, std::function<void()> onClick);

protected:
    void OnDestroy() override;
};

}  // namespace lv
