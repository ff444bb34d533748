#pragma once
// The user's music playlist and its playback on audio channel 0: a track fades in, fades out
// over its last 5 seconds, and the next one follows (in order, at random or repeating); a
// timed session stops at its end. One instance for the run, on the app-wide object.
//
// The list is the one Database keeps (CachedPlaylist): a reorder here is what the playlist
// screen reads back and stores. It belongs to whoever is signed in; signing out stops the
// music, and the next user reads their own list.
//
// Channel 0 is shared: an experience takes it over (it opens media on the audio channels,
// or its scene replaces the main menu), and the manager lets go of it at once: it stops
// looking after the channel's volume and events until a track is played again.
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/Audio.h"
#include "data/Database.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"
#include "platform/media/MediaPlayer.h"

namespace lv {

struct SceneInfo;

class PlaylistManager : public Component {
public:
    using Audio = FbDatabase::Audio;
    using Playlist = Database::Playlist;
    using Clock = std::chrono::system_clock;

    static inline Handle<PlaylistManager> Instance;
    // Raised whenever the playing track or the play state changes.
    static inline Event<> OnTrackChange;

    // The last 5 seconds of a track fade out.
    static constexpr double FadeOutMs = 5000;
    // The next track starts this long before a track's stated end: an MP3 says it lasts up
    // to ~50 ms longer than its sound (the encoder's padding), which would be a gap of
    // silence between the tracks. The fade-out is silent by then.
    static constexpr double EndOverlapMs = 50;

    std::optional<Audio> PlayingAudio;  // the track loaded on channel 0
    int currentlyPlayingItem = 0;       // where the next track is chosen from (−1: not in the list)
    bool Playing = false;
    bool Loop = false;
    bool Shuffle = false;
    // End of a timed session (none: no limit). Stays set after the session has ended.
    std::optional<Clock::time_point> SessionEnd;
    float Volume = 1;      // the player screen's slider, 0 to 1
    float FadeSpeed = 20;  // 0.01 × FadeSpeed per second: 0.2
    bool fadingIn = false, fadingOut = false;

    // The playlist in play order (empty until it has been read).
    const Playlist& AudioPlaylist() const;
    // A track is on the channel (the mini player and the full player show it).
    bool IsLoaded() const { return PlayingAudio && PlayingAudio->Id && !PlayingAudio->Id->empty(); }

    void PlayTrack(const Audio& track, bool loadOnly);
    void PlayPause(bool isPlay);
    void Stop();
    // The track that follows the current one: the same with Loop; with Shuffle any other
    // position; else the next one, the first after the last. None for an empty playlist.
    std::optional<Audio> GetNextTrack();
    // Channel 0's events: the end of a track plays the next; a track that cannot be opened
    // or read is skipped (see FailedTrack).
    void ProcessEvent(MediaPlayer* player, MediaEvent eventType, int errorCode);

    // Asks Database for the playlist (it replaces the current one when it comes) and
    // returns the current one.
    const Playlist& GetAudioPlaylist();
    void SetAudioPlaylist(Playlist playList);
    void AddToPlaylist(const std::vector<Audio>& audiosToAdd);
    void RemoveTrack(const Audio& track);
    void ClearPlaylist();
    // Moves `track` to ((index mod n) + n) mod n (n: the length before the move) and returns
    // that position; −1, and nothing changes, when the track is not in the list. In memory
    // only: the playlist screen stores the order when it shows the list again. The position
    // the next track is chosen from follows the playing track.
    int SetTrackIndex(const Audio& track, int index);

    // The music channel's position and length (0 while nothing is loaded).
    double CurrentTimeMs() const;
    double DurationMs() const;
    void SeekTo(double timeMs);

    // The last track that could not be played since a track was last chosen by the user, and
    // whether every track of the list failed in a row (playback then stopped).
    const std::optional<Audio>& FailedTrack() const { return _failedTrack; }
    bool AllTracksFailed() const { return _allFailed; }
    // What the player screens say about it ("" when nothing failed).
    std::string FailureText() const;

    // Where `track` is in the playlist (by Id), −1 when it is not.
    int IndexOf(const Audio& track) const;
    // The generator shared by the run (shuffle).
    static std::mt19937& Random();

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    MediaPlayer* Channel() const;
    // Channel 0 holds what this manager opened last.
    bool OwnsChannel() const;
    void Release();
    void Store();
    void Fade(MediaPlayer& channel);
    void Advance(const Audio& track, bool loadOnly);
    // The track is over: the next one, or a stop when there is none.
    void EndOfTrack();
    void OnTrackFailed();
    // The row at `from` moved to `to` (−1: removed): currentlyPlayingItem stays on the playing
    // track, so that next, previous and loop go on from it.
    void FollowPlayingTrack(const Playlist& before, int from, int to);
    void OnSceneChanged(SceneInfo from, SceneInfo to);
    void OnSignOut();
    static void ResetStatics() { OnTrackChange.Clear(); }
    static inline const ResetRegistry::Entry _reset{&ResetStatics};

    uint64_t _openCount = 0;   // the audio controller's opens when this manager opened last
    bool _lastLoadOnly = false;
    bool _advancing = false;   // playing the next track on its own (not a user's choice)
    int _failuresInRow = 0;
    std::optional<Audio> _failedTrack;
    bool _allFailed = false;
};

}  // namespace lv
