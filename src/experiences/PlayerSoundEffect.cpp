/*
 * Plays the interface sounds through one SoundSourceComponent. Awake settles the source and the
 * volumes, OnEnable hooks three app-wide events if BrandManager::IsVR holds, and their handlers
 * pass a clip and its volume to Play. OnDisable takes the hooks off again.
 */
#include "experiences/PlayerSoundEffect.h"

#include "experiences/InteractiveSoundObject.h"
#include "input/InputController.h"
#include "platform/engine/Object.h"
#include "platform/media/SoundSourceComponent.h"
#include "shell/BrandManager.h"
#include "shell/PopUpController.h"

namespace lv {

void PlayerSoundEffect::Awake() {
    auto* source = GetComponent<SoundSourceComponent>();
    if (!source) source = GetObject()->AddComponent<SoundSourceComponent>();
    _source = source;
    source->Source().SetLoop(false);
    // Read here, before Play starts to overwrite the source's volume; later it would be that of
    // the last sound. A volume of 0.8 gives 0.4 for the highlight and 0.8 for click and pop-up.
    const float volume = source->Source().Volume();
    _highlightVolume = volume * 0.5f;
    _clickVolume = volume;
    _popUpVolume = volume;
}

void PlayerSoundEffect::OnEnable() {
    if (!BrandManager::IsVR()) return;
    InteractiveSoundObject::OnHighlight.Add(this, &PlayerSoundEffect::Highlight);
    PopUpController::OnPanelSet.Add(this, &PlayerSoundEffect::PanelSet);
    InputController::OnClick.Add(this, &PlayerSoundEffect::Click);
}

// Does not ask IsVR again, so the hooks come off whatever it says by then.
void PlayerSoundEffect::OnDisable() {
    InteractiveSoundObject::OnHighlight.Remove(this, &PlayerSoundEffect::Highlight);
    PopUpController::OnPanelSet.Remove(this, &PlayerSoundEffect::PanelSet);
    InputController::OnClick.Remove(this, &PlayerSoundEffect::Click);
}

void PlayerSoundEffect::Highlight() { Play(_highlightClip, _highlightVolume); }
void PlayerSoundEffect::Click() { Play(_clickClip, _clickVolume); }
void PlayerSoundEffect::PanelSet(bool shown) {
    if (shown) Play(_popUpClip, _popUpVolume);
}

void PlayerSoundEffect::Play(const SoundClipPtr& clip, float volume) {
    SoundSourceComponent* source = _source.Get();
    if (!source) return;
    // A new sound cuts the one before.
    source->Source().SetVolume(volume);
    source->PlayClip(clip);
}

}  // namespace lv
