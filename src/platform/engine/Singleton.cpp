#include "platform/engine/Singleton.h"

#include <unordered_map>

namespace lv::singleton_detail {

namespace {
struct Stored {
    const Component* component;
    Liveness::Id life;
};
std::unordered_map<const void*, Stored>& Slots() {
    static std::unordered_map<const void*, Stored> slots;
    return slots;
}
}  // namespace

bool Holds(const void* slot, const Component* current) {
    auto it = Slots().find(slot);
    // Set by hand, not through Singleton: nothing to check it against, so trust it.
    if (it == Slots().end() || it->second.component != current) return current != nullptr;
    return Liveness::Alive(it->second.life);
}

void Remember(const void* slot, const Component* current) {
    Slots()[slot] = Stored{current, current->LivenessId()};
}

void Forget(const void* slot) { Slots().erase(slot); }

void RemoveDuplicate(Component* mb) {
    // At once, so the copy never enables, subscribes or updates next to the instance.
    Object::DestroyImmediate(mb);
}

}  // namespace lv::singleton_detail
