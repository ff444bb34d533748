#pragma once
// A thin controller around one player: open, play, pause, stop, seek; the player's events
// become an end-of-media callback and a stall indicator; a timeline of callbacks runs
// against the player's clock.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/MediaPlayerComponent.h"
#include "playback/TimeLineEvent.h"

namespace lv {

class MediaController : public Component {
public:
    static constexpr float StallTimeout = 1;  // seconds a seek may take before the overlay shows

    // Called when the event player reaches the end of its media.
    std::function<void()> OnFinished;
    // Shared so that an event survives a callback that edits the list.
    std::vector<std::shared_ptr<TimeLineEvent>> Events;

    bool IsStalled() const { return _isStalled; }

    // The player that play, pause, stop, seek and open act on.
    MediaPlayer& CurrentPlayer() const { return _current->Player(); }
    MediaPlayerComponent* CurrentPlayerComponent() const { return _current.Get(); }
    // The player whose clock and events drive this controller (the one on its own object).
    MediaPlayer& EventPlayer() const { return _eventPlayer->Player(); }

    void PlayFromAbsolutePathOrUrl(const std::string& path, std::function<void()> onFinished);
    void PlayFromStreamingAssets(const std::string& fileName, std::function<void()> onFinished);
    void SetUpPlay(const std::string& fileName, MediaPathType fileLocation, std::function<void()> onFinished);

    void Play();
    void Pause();
    void Stop();
    // Fast seek, then the timeline is re-armed: events before the new position count as
    // done, later ones wait, one exactly at it fires.
    void Seek(double timeMs);
    void SeekRelative(double timeMs);

    // How often media has been opened through SetUpPlay (each open sets OnFinished anew).
    uint64_t OpenCount() const { return _openCount; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void TimeLineEventUpdate();
    virtual Routine SettingUpPlay(std::string fileName, MediaPathType fileLocation, std::function<void()> onFinished);
    void SetCurrentPlayer(MediaPlayerComponent* player) { _current = Handle<MediaPlayerComponent>(player); }
    MediaPlayerComponent* OwnPlayer() const { return _eventPlayer.Get(); }

private:
    void OnPlayerEvent(MediaPlayer* player, MediaEvent event, int errorCode);
    Routine Stalling();

    Handle<MediaPlayerComponent> _current;
    Handle<MediaPlayerComponent> _eventPlayer;
    bool _isStalled = false;
    RoutineId _stalling;
    uint64_t _openCount = 0;
};

}  // namespace lv
