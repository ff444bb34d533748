/*
 * Turns remote events into playback. While enabled it listens to two Sync events: a web action,
 * whose category and item keys are read from Sync::CurrentDevice, and a generic action, of which
 * escape is acted on. Scenic and interactive actions look their items up by id in the catalogue
 * that Database hands to a callback, then pass them to AudioVisualPlayer or InteractiveLoader.
 * Idle and escape both return to the main scene.
 */
#include "menus/SyncActions.h"

#include <optional>
#include <string>

#include "data/Database.h"
#include "experiences/InteractiveLoader.h"
#include "platform/engine/Log.h"
#include "playback/AudioVisualPlayer.h"
#include "remote/Sync.h"

namespace lv {

namespace {

template <class T> const T* FindById(const std::vector<const T*>& items, const std::optional<std::string>& id) {
    // A missing or empty id matches nothing, so an unset key cannot pick a record whose own Id is
    // empty.
    if (!id || id->empty()) return nullptr;
    for (const T* item : items)
        if (item && item->Id == *id) return item;
    return nullptr;
}

void BackToMenu() {
    if (AudioVisualPlayer::Instance) AudioVisualPlayer::Instance->BackToMainScene();
}

}  // namespace

void SyncActions::OnEnable() {
    Sync::OnWebAction.Add(this, &SyncActions::OnWebAction);
    Sync::OnWebGenericAction.Add(this, &SyncActions::OnWebGenericAction);
}

// Takes back what OnEnable added, so enabling again does not subscribe twice.
void SyncActions::OnDisable() {
    Sync::OnWebAction.Remove(this, &SyncActions::OnWebAction);
    Sync::OnWebGenericAction.Remove(this, &SyncActions::OnWebGenericAction);
}

void SyncActions::OnWebAction() {
    if (!Sync::CurrentDevice) return;
    // A copy, which the callbacks below capture by value: they keep the keys of this action even
    // if CurrentDevice changes before the catalogue arrives.
    const Device device = *Sync::CurrentDevice;
    switch (device.contentCategory) {
        case Content_Categories::therapeutic:
            Database::GetExperiences([device](const FbDatabase::Experiences& catalogue) {
                const auto* video = FindById(catalogue.Videos(), device.TherapeuticVideoKey);
                if (!video) {
                    Log::Warning("remote action: no video {:?} in the catalogue; nothing is played",
                                 device.TherapeuticVideoKey.value_or(""));
                    return;
                }
                // Music is optional, but a wrong key differs from none: without a key the video
                // plays with no music, while a key absent from the catalogue stops the whole
                // action.
                std::optional<FbDatabase::Audio> music;
                if (device.TherapeuticAudioKey && !device.TherapeuticAudioKey->empty()) {
                    const auto* audio = FindById(catalogue.Audios(), device.TherapeuticAudioKey);
                    if (!audio) {
                        Log::Warning("remote action: no music {:?} in the catalogue; nothing is played",
                                     *device.TherapeuticAudioKey);
                        return;
                    }
                    music = *audio;
                }
                if (AudioVisualPlayer::Instance) AudioVisualPlayer::Instance->LoadAndPlay(*video, music, std::nullopt);
            });
            break;
        case Content_Categories::interactive:
            Database::GetExperiences([device](const FbDatabase::Experiences& catalogue) {
                const auto* item = FindById(catalogue.Interactives(), device.InteractiveKey);
                if (!item) {
                    Log::Warning("remote action: no interactive experience {:?} in the catalogue; nothing is started",
                                 device.InteractiveKey.value_or(""));
                    return;
                }
                InteractiveLoader::LoadInteractive(item, nullptr);
            });
            break;
        case Content_Categories::idle: BackToMenu(); break;
        case Content_Categories::local:
        case Content_Categories::warning: break;
    }
}

void SyncActions::OnWebGenericAction(GenericAction action) {
    if (action == GenericAction::escape) BackToMenu();
}

}  // namespace lv
