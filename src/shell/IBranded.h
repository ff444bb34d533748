#pragma once
// An element that takes the build's brand. BrandManager::ApplyBranding calls Brand on every
// IBranded of the active scene; an element created later gets the brand only when the code
// that creates it calls Brand.
#include "data/Brand.h"

namespace lv {

struct IBranded {
    virtual ~IBranded() = default;
    virtual void Brand(const lv::Brand& brand) = 0;
};

}  // namespace lv
