#pragma once
#include "platform/engine/Math.h"

namespace lv {

class Object;

// The brand's logo with its name beside it ("{0}" of BrandedText) over `parent`'s part
// [min, max] (fractions of its rectangle). In a scene it is branded when the scene becomes
// active; under a pop-up, when the pop-up is set up.
Object* BuildBrandHeader(Object* parent, Vec2 min = {0, 0}, Vec2 max = {1, 1});

}  // namespace lv
