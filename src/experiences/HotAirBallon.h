#pragma once
// The hot-air balloon ride: three videos, each with its voice track, over the music.
#include "experiences/InteractivePrefab.h"

namespace lv {

class HotAirBallon : public InteractivePrefab {
public:
    void InitializeChapters() override;
};

}  // namespace lv
