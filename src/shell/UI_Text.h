#pragma once
// Themes the text element of its object: colour, size and font from CurrentUIConfig.
// It also themes itself when created, so texts built from templates after ApplyBranding
// (list entries, pop-ups) carry the theme as well.
#include "data/Brand.h"
#include "platform/engine/Component.h"
#include "shell/UiConfiguration.h"

namespace lv {

class UI_Text : public Component {
public:
    UiConfiguration::ColorType colorType = UiConfiguration::ColorType::light;
    UiConfiguration::SizeType sizeType = UiConfiguration::SizeType::Medium;
    UiConfiguration::FontType fontType = UiConfiguration::FontType::robotoRegular;

    // Without a text element nothing happens; a value the theme lacks is left as it is.
    void Brand(const lv::Brand& brand);

protected:
    void Awake() override;
};

}  // namespace lv
