/*
 * Hands out reusable slots whose generation tells a living entity from earlier owners.
 */
#include "platform/engine/Handle.h"

namespace lv {

namespace {
std::vector<uint32_t> g_free;
}

std::vector<uint32_t>& Liveness::Generations() {
    static std::vector<uint32_t> generations;
    return generations;
}

Liveness::Id Liveness::Acquire() {
    auto& gens = Generations();
    if (!g_free.empty()) {
        uint32_t slot = g_free.back();
        g_free.pop_back();
        return {slot, gens[slot]};
    }
    gens.push_back(1);
    return {static_cast<uint32_t>(gens.size() - 1), 1};
}

void Liveness::Release(Id id) {
    auto& gens = Generations();
    // A stale id stops here, so no slot enters g_free twice.
    if (!Alive(id)) return;
    uint32_t next = gens[id.slot] + 1;
    // Zero means no entity, so 4294967295 wraps to 1.
    gens[id.slot] = next == 0 ? 1 : next;
    g_free.push_back(id.slot);
}

}  // namespace lv
