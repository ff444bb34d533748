#pragma once
// Themes the image element of its object from CurrentUIConfig. A selectable image lets its
// control do the tinting: the image turns white, the control's normal colour becomes the
// theme colour and its highlighted colour the secondary one. Like UI_Text it also themes
// itself when created.
#include "data/Brand.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/ResetRegistry.h"
#include "platform/ui/PointerEvents.h"
#include "shell/UiConfiguration.h"

namespace lv {

class UI_Image : public Component, public IPointerEnterHandler {
public:
    UiConfiguration::ColorType colorType = UiConfiguration::ColorType::light;
    UiConfiguration::ImageType imageType = UiConfiguration::ImageType::normal;
    float colorAlpha = 1;  // 0..1

    // Raised when the pointer enters a selectable image.
    static inline Event<> OnHighlight;

    void Brand(const lv::Brand& brand);
    void OnPointerEnter(PointerEventData& e) override;

protected:
    void Awake() override;

private:
    static void ResetStatics() { OnHighlight.Clear(); }
    static inline const ResetRegistry::Entry _reset{&ResetStatics};
};

}  // namespace lv
