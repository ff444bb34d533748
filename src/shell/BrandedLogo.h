#pragma once
// Shows the brand's logo in an image element.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "shell/IBranded.h"

namespace lv {

class Image;

class BrandedLogo : public Component, public IBranded {
public:
    Handle<Image> _image;
    void Brand(const lv::Brand& brand) override;
};

}  // namespace lv
