/*
 * Passes clicks on to the listeners, dropping those that come while not interactable.
 */
#include "platform/ui/Button.h"

namespace lv {

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace lv
