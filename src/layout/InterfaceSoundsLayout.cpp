/*
 * Creates the headset's interface sound object under the app object, with a quieter sound source
 * and the three clips that PlayerSoundEffect uses.
 */
#include "layout/InterfaceSoundsLayout.h"

#include "experiences/PlayerSoundEffect.h"
#include "platform/engine/Object.h"
#include "platform/media/SoundResources.h"
#include "platform/media/SoundSourceComponent.h"
#include "shell/BrandManager.h"

namespace lv {

void BuildInterfaceSounds(Object* app) {
    // Phones get no "InterfaceSounds" object at all, so code that wants these sounds must cope
    // with its absence.
    if (!BrandManager::IsVR()) return;  // phones play none
    Object* o = Object::Create("InterfaceSounds", app);
    o->AddComponent<SoundSourceComponent>()->Source().SetVolume(0.6f);
    auto* sounds = o->AddComponent<PlayerSoundEffect>();
    sounds->_highlightClip = SoundResources::Load("SFX/UI Highlight");
    sounds->_clickClip = SoundResources::Load("SFX/UI Click");
    sounds->_popUpClip = SoundResources::Load("SFX/UI PopUp");
}

}  // namespace lv
