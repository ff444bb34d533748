/*
 * Ties a player to its component: made with it, closed in OnDestroy and freed only with the
 * component, so Player() stays valid between the two.
 */
#include "platform/media/MediaPlayerComponent.h"

namespace lv {

MediaPlayerComponent::MediaPlayerComponent() : _player(MediaPlayer::Create()) {}

MediaPlayerComponent::~MediaPlayerComponent() = default;

// Only settings are copied; the other player's open media and position stay with it.
void MediaPlayerComponent::CopySettingsFrom(const MediaPlayerComponent& other) {
    const MediaPlayer& o = other.Player();
    _player->SetVolume(o.Volume());
    _player->SetLooping(o.IsLooping());
    _player->SetAutoStart(o.AutoStart());
    _player->SetStereoPacking(o.GetStereoPacking());
}

void MediaPlayerComponent::OnDestroy() { _player->CloseMedia(); }

}  // namespace lv
