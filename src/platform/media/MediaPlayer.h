#pragma once
// The player every media component uses: one opened media file or stream, its clock,
// its picture as a texture and its sound into the mixer. Everything here is called on the
// main thread; events are raised there too, from the per-frame pump.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Event.h"
#include "platform/image/Texture.h"
#include "platform/media/MediaSystem.h"

namespace lv {

enum class MediaPathType {
    AbsolutePathOrUrl,      // a local path or an address (http://, https://, file://)
    RelativeToMediaFolder,  // a name inside MediaSystem::MediaFolder()
};

enum class MediaEvent {
    MetaDataReady,    // the media opened: duration and sizes are known
    ReadyToPlay,      // raised right after MetaDataReady
    Started,          // playback started (Play, auto-play, or a restart)
    FirstFrameReady,  // the first picture of the media is in the texture
    FinishedPlaying,  // the end was reached and looping is off
    Closing,          // the media is being closed
    Error,            // the media could not be opened or read; see LastError()
    StartedSeeking,
    FinishedSeeking,
};

const char* MediaEventName(MediaEvent e);

enum class StereoPacking { None, TopBottom, LeftRight };

struct MediaStats {
    uint64_t framesDecoded = 0;    // pictures decoded (and converted, where they needed it)
    uint64_t framesPresented = 0;  // pictures that reached the texture
    uint64_t framesDropped = 0;    // pictures skipped (late, or replaced before shown)
    uint64_t framesLate = 0;       // pictures shown more than a frame after their time
};

class MediaPlayer : public MediaClient {
public:
    // The FFmpeg player.
    static std::unique_ptr<MediaPlayer> Create();
    ~MediaPlayer() override;

    // Full path or address for a location; "" when the name is empty.
    static std::string ResolvePath(MediaPathType type, const std::string& path);

    // Starts opening in the background and returns at once; IsOpened() turns true on a
    // later frame. False (and an Error event) only when the path is empty. Whatever was
    // open before is closed first. A file that cannot be opened logs why, raises Error
    // and leaves the player not opened.
    virtual bool OpenMedia(MediaPathType type, const std::string& path, bool autoPlay = true) = 0;
    virtual void CloseMedia() = 0;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Pauses and returns to the start.
    virtual void Stop() = 0;
    // Back to the start; keeps playing when it was playing.
    virtual void Rewind() = 0;
    // Frame-accurate seek. Clamped to the media.
    virtual void Seek(double timeMs) = 0;
    // Seek to the key frame at or before the time (cheaper; lands a little early).
    virtual void SeekFast(double timeMs) = 0;

    virtual double CurrentTimeMs() const = 0;
    // 0 while unknown (not opened, or a stream without a length).
    virtual double DurationMs() const = 0;
    // How much of the data needed to keep playing is buffered, 0 to 1.
    virtual float BufferingProgress() const = 0;

    virtual bool IsOpened() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;
    virtual bool IsFinished() const = 0;
    virtual bool IsSeeking() const = 0;
    virtual bool HasVideo() const = 0;
    virtual bool HasAudio() const = 0;
    virtual int VideoWidth() const = 0;   // decoded size
    virtual int VideoHeight() const = 0;
    virtual MediaStats Stats() const = 0;
    // The clock the open media follows (chosen when it opened; Auto while none is).
    virtual MediaClockKind ClockKind() const = 0;

    // The current picture, as its YUV planes (Texture::planes). The same texture object for
    // the player's whole life; empty (Empty() true) until the first picture of an opened
    // media arrives.
    const TexturePtr& Texture() const { return _texture; }

    // Settings that apply to the current media and to every media opened later.
    void SetVolume(float gain) { _volume.store(gain); }
    float Volume() const { return _volume.load(); }
    void SetLooping(bool loop) { _looping.store(loop); }
    bool IsLooping() const { return _looping.load(); }
    void SetAutoStart(bool on) { _autoStart = on; }
    bool AutoStart() const { return _autoStart; }
    void SetStereoPacking(StereoPacking p) { _stereoPacking = p; }
    StereoPacking GetStereoPacking() const { return _stereoPacking; }

    const std::string& MediaPath() const { return _path; }
    const std::string& LastError() const { return _lastError; }

    // (player, event, error code: 0, or FFmpeg's negative error for Error).
    Event<MediaPlayer*, MediaEvent, int> Events;

protected:
    MediaPlayer();
    std::atomic<float> _volume{1.f};
    std::atomic<bool> _looping{false};
    bool _autoStart = true;
    StereoPacking _stereoPacking = StereoPacking::None;
    std::string _path;
    std::string _lastError;
    TexturePtr _texture;
};

}  // namespace lv
