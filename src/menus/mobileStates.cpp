/*
 * Stores the navigation state before raising the event, so listeners that read currentState see
 * the new value.
 */
#include "menus/mobileStates.h"

#include "platform/engine/Singleton.h"

namespace lv {

void mobileStates::Awake() { Singleton(this, Instance); }
void mobileStates::OnDestroy() { SingletonDestroy(this, Instance); }

void mobileStates::appState(mbStates newState) {
    currentState = newState;
    screenChange.Invoke();
}

}  // namespace lv
