#include "shell/ResetState.h"

namespace lv {

void ResetState(Object* obj, bool value) {
    if (!obj) return;
    const Handle<Object> h(obj);
    obj->SetActive(false);
    // A disable handler may have destroyed it at once.
    if (h.Alive()) obj->SetActive(value);
}

}  // namespace lv
