#pragma once
// The build's brand and form factor, fixed for the whole run.
#include <string>

namespace lv {

class BrandManager {
public:
    // True in the headset build, false in the phone build.
    static bool IsVR() { return _isVR; }
    static void SetFormFactor(bool isVR) { _isVR = isVR; }

private:
    static inline bool _isVR = true;
};

}  // namespace lv
