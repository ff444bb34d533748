#include "shell/ChildList.h"

namespace lv {

void DestroyAllChildren(Object* t) {
    if (!t) return;
    for (Object* child : t->Children()) Object::Destroy(child);
}

void SetAllChildren(Object* t, bool state) {
    if (!t) return;
    // A handler run by the change may add or remove children; work on a snapshot.
    const std::vector<Object*> children = t->Children();
    Handle<Object> parent(t);
    for (Object* child : children) {
        if (!parent.Alive()) return;
        if (child->IsAlive()) child->SetActive(state);
    }
}

}  // namespace lv
