/*
 * Builds picture objects for the image cache, handing the image and its ratio fitter to an
 * AspectRatioImage that holds both. CroppedPicture wraps an AspectPicture in a masked frame, while
 * CardButton adds its components to an existing root instead of creating a child.
 */
#include "layout/PictureParts.h"

#include "layout/PopUpParts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Ui.h"
#include "shell/UI_Image.h"
#include "store/RatioImage.h"

namespace lv::picture_parts {

AspectRatioImage* AspectPicture(Object* parent, const std::string& name, AspectMode mode, Vec2 min, Vec2 max) {
    Object* picture = Ui::Create(name, parent);
    popup_parts::Place(picture, min, max);
    auto* image = picture->AddComponent<Image>();
    image->raycastTarget = false;
    auto* fitter = picture->AddComponent<AspectRatioFitter>();
    fitter->SetAspectMode(mode);
    auto* aspect = picture->AddComponent<AspectRatioImage>();
    aspect->image = image;
    aspect->fitter = fitter;
    return aspect;
}

AspectRatioImage* CroppedPicture(Object* parent, const std::string& name, Vec2 min, Vec2 max) {
    Object* frame = Ui::Create(name + "Frame", parent);
    popup_parts::Place(frame, min, max);
    frame->AddComponent<RectMask>();
    // Enveloping the frame, the picture overflows it along one axis unless the ratios match: a 2:1
    // texture in a square frame becomes twice as wide as the frame, and the mask cuts off the
    // rest.
    return AspectPicture(frame, name, AspectMode::EnvelopeParent, {0, 0}, {1, 1});
}

Button* CardButton(Object& root) {
    auto* background = root.AddComponent<Image>();
    auto* themed = root.AddComponent<UI_Image>();
    themed->colorType = UiConfiguration::ColorType::dark;
    themed->colorAlpha = 0.85f;
    auto* button = root.AddComponent<Button>();
    button->targetGraphic = background;
    return button;
}

}  // namespace lv::picture_parts
