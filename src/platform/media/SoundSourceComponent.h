#pragma once
// A sound source on an object: plays one short clip at a time into the mixer, and falls
// silent when its object goes (or is hidden).
#include "platform/engine/Component.h"
#include "platform/media/SoundClip.h"

namespace lv {

class SoundSourceComponent : public Component {
public:
    SoundSource& Source() { return _source; }
    const SoundSource& Source() const { return _source; }
    // Stops what plays, then plays `clip` from its start (nothing for null).
    void PlayClip(SoundClipPtr clip);

protected:
    void OnDisable() override { _source.Stop(); }

private:
    SoundSource _source;
};

}  // namespace lv
