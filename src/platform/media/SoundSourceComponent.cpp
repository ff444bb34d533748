/*
 * Restarts the component's own source on another clip, stopping it before the swap.
 */
#include "platform/media/SoundSourceComponent.h"

namespace lv {

void SoundSourceComponent::PlayClip(SoundClipPtr clip) {
    _source.Stop();
    _source.SetClip(std::move(clip));
    _source.Play();
}

}  // namespace lv
