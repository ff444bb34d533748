#pragma once
// The interface sounds of the headset: a soft one when the pointer comes over an
// interactive object, one for each click of the trigger, one when a pop-up opens. A phone
// plays none.
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/media/SoundClip.h"

namespace lv {

class SoundSourceComponent;

class PlayerSoundEffect : public Component {
public:
    // Layout settings.
    SoundClipPtr _highlightClip, _clickClip, _popUpClip;

    float HighlightVolume() const { return _highlightVolume; }
    float ClickVolume() const { return _clickVolume; }
    float PopUpVolume() const { return _popUpVolume; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Highlight();
    void Click();
    void PanelSet(bool shown);
    void Play(const SoundClipPtr& clip, float volume);

    Handle<SoundSourceComponent> _source;
    float _highlightVolume = 0.5f, _clickVolume = 1, _popUpVolume = 1;
};

}  // namespace lv
