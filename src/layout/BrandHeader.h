#pragma once
#include "layout/Widgets.h"

namespace lv {

class Object;

// The brand's logo (a square `height` units high) with its name beside it ("{0}" of
// BrandedText) in `style`, as a row at the left of the header or centred in it. Place the
// returned object afterwards. In a scene it is branded when the scene becomes active; under
// a pop-up, when the pop-up is set up.
Object* BuildBrandHeader(Object* parent, float height, widgets::Style style = widgets::Style::Display,
                         bool centred = false);

}  // namespace lv
