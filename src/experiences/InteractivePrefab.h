#pragma once
// The base of every interactive experience: its chapters, and the calls that play the
// selected item's videos and voice tracks by index, wait for a click or a spoken phrase,
// and schedule steps on the media clocks.
//
//   void HotAirBallon::InitializeChapters() {
//       Chapter& one = AddNewChapter();
//       one.OnStarted.AddListener([this] {
//           PlayVideo(0, [this] { NextChapter(); });
//           PlayMusic();
//           AtVideoTime(2, [this] { PlayAudio(0, 0); });
//       });
//       ...
//       SetChapter(0);
//   }
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "experiences/Chapter.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"
#include "platform/media/MediaPlayer.h"

namespace lv {

class MediaPlayerComponent;

class InteractivePrefab : public Component {
public:
    // Catalogue id of the interactive item this experience implements (layout setting).
    std::string Id;
    std::vector<std::unique_ptr<Chapter>> Chapters;

    static constexpr float MusicGain = 0.2f;  // the music under an experience, on channel 1

    int SelectedIndex() const { return _selectedIndex; }
    Chapter* CurrentChapter() const;

    // Each experience adds its chapters here and ends with SetChapter(0). Runs when the
    // experience starts.
    virtual void InitializeChapters() {}
    Chapter& AddNewChapter();
    void SetChapter(int index);
    void NextChapter() { NextChapter(true); }
    // With no next chapter: back to the main scene when leaveIfLast, else nothing.
    void NextChapter(bool leaveIfLast);
    void PreviousChapter();

    // Video `index` of the selected item on the sphere; onFinish runs at its end.
    void PlayVideo(int index, std::function<void()> onFinish = {});
    // Voice track `index` of the selected item on audio channel `channel`, playing once
    // open; onFinish runs when channel 0's track ends (so tracks whose end matters go on 0).
    void PlayAudio(int index, int channel, std::function<void()> onFinish = {});
    // The next click (the trigger, a tap) runs `callback` once.
    void ListenToClick(std::function<void()> callback);
    // The next recognised phrase runs `callback` once with the most likely phrase.
    void ListenToSpeech(std::function<void(const std::string&)> callback);
    // Whether a click is awaited (a step waits for the user).
    bool IsListeningToClick() const { return !_clickKeys.empty(); }

    // The music under the whole experience: channel 1 at gain 0.2, looping, the track
    // chosen with the item. Channel 0's end action is kept.
    void PlayMusic();
    // Timed steps on the video's clock and on channel 0's clock (seconds). They are emptied
    // whenever a chapter finishes, and go with the experience.
    void AtVideoTime(float seconds, std::function<void()> action);
    void AtAudioTime(float seconds, std::function<void()> action);

    // A video or voice track the experience needs is missing or cannot be read: the handler
    // (the loader) tells the user; the experience stops waiting for it.
    static inline std::function<void(const std::string& message)> OnFault;
    bool HasFailed() const { return _failed; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // `action` bound to this experience's life: it does nothing once the experience is gone.
    std::function<void()> Bound(std::function<void()> action);

private:
    // The item's file for a video or voice track, or none (and a fault) when it is not there.
    std::optional<std::string> MediaPath(bool video, int index);
    void Fail(const std::string& message);
    void Watch(MediaPlayerComponent* player);
    void OnPlayerEvent(MediaPlayer* player, MediaEvent event, int errorCode);
    void PlayWhenOpen(MediaPlayerComponent* player, int channel);
    Routine PlayingWhenOpen(Handle<MediaPlayerComponent> player, int channel, uint64_t serial);

    int _selectedIndex = 0;
    bool _failed = false;
    std::vector<HandlerKey> _clickKeys, _speechKeys;
    uintptr_t _listenSerial = 0;
    std::vector<Handle<MediaPlayerComponent>> _watched;
    std::vector<std::string> _opened;  // paths this experience opened, for their errors
    std::vector<uint64_t> _openSerial;  // per channel: the latest PlayAudio, so only it plays

    static void ResetStatics() { OnFault = {}; }
    static inline const ResetRegistry::Entry _reset{&ResetStatics};
};

}  // namespace lv
