/*
 * Keeps a list of media players and makes one of them the current player, on which the inherited
 * Play, Pause and Stop act. SetTargetChannel switches it and grows the list when needed; the
 * all-channel calls step through the list with it.
 */
#include "playback/AudioController.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"

namespace lv {

void AudioController::Awake() {
    if (!Singleton(this, Instance)) return;
    MediaController::Awake();
    // Reached only by the instance that passed the singleton test; it puts the controller's own
    // player first, as channel 0.
    Channels.push_back(Handle<MediaPlayerComponent>(OwnPlayer()));
}

void AudioController::OnDestroy() {
    MediaController::OnDestroy();
    SingletonDestroy(this, Instance);
}

void AudioController::SetTargetChannel(int channel) {
    if (channel < 0 || Channels.empty()) {
        Log::Warning("audio channel {} does not exist", channel);
        return;
    }
    if (channel >= ChannelCount()) {
        // A copy of channel 0's object: same player settings, no controller of its own.
        MediaPlayerComponent* first = Channels.front().Get();
        Object* copy = Object::Create(GetObject()->Name() + " (" + std::to_string(ChannelCount()) + ")", GetObject());
        auto* player = copy->AddComponent<MediaPlayerComponent>();
        if (first) player->CopySettingsFrom(*first);
        Channels.push_back(Handle<MediaPlayerComponent>(player));
        // The request is cut to the new last index: with 2 channels, asking for 7 creates and
        // targets channel 2.
        channel = ChannelCount() - 1;
    }
    _target = channel;
    SetCurrentPlayer(Channels[static_cast<size_t>(channel)].Get());
}

void AudioController::ForAllChannels(const std::function<void()>& function) {
    for (int i = 0; i < ChannelCount(); ++i) {
        // This moves the shared target, so code that runs afterwards must pick its channel again.
        SetTargetChannel(i);
        if (function) function();
    }
}

void AudioController::PlayAllChannels() { ForAllChannels([this] { Play(); }); }
void AudioController::PauseAllChannels() { ForAllChannels([this] { Pause(); }); }
void AudioController::StopAllChannels() { ForAllChannels([this] { Stop(); }); }

}  // namespace lv
