/*
 * Ignores the brand passed in: the published form factor alone decides activity.
 */
#include "shell/BrandedState.h"

#include "platform/engine/Object.h"
#include "shell/BrandManager.h"

namespace lv {

void BrandedState::Brand(const lv::Brand&) { GetObject()->SetActive(BrandManager::IsVR() == _vr); }

}  // namespace lv
