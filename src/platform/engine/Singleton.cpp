#include "platform/engine/Singleton.h"

namespace lv::singleton_detail {

void RemoveDuplicate(Component* mb) {
    // At once, so the copy never enables, subscribes or updates next to the instance.
    Object::DestroyImmediate(mb);
}

}  // namespace lv::singleton_detail
