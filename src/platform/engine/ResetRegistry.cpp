#include "platform/engine/ResetRegistry.h"

#include <algorithm>
#include <vector>

namespace lv {

namespace {
// Built on first use: entries are added while statics of other files are initialised.
std::vector<ResetRegistry::Reset>& Resets() {
    static std::vector<ResetRegistry::Reset> resets;
    return resets;
}
}  // namespace

void ResetRegistry::Add(Reset reset) {
    auto& resets = Resets();
    if (reset && std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

void ResetRegistry::RunAll() {
    // By index: a reset may touch a service whose header registers another one.
    for (size_t i = 0; i < Resets().size(); ++i) Resets()[i]();
}

}  // namespace lv
