/*
 * Opens an input with FFmpeg, then reads packets in a loop and queues them for the picture and
 * sound decoders. Seek only records a request and empties the queues; Run carries it out between
 * two reads. The serial ties this together: Run remembers the one it reads under, and whatever it
 * read under an older one is dropped. Open must have succeeded before Run starts, since Run uses
 * _fmt unchecked.
 */
#include "platform/media/Demuxer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/media/FfmpegUtil.h"

namespace lv {

namespace {
// Counts both queues together: 16 MiB.
constexpr size_t kMaxQueuedBytes = 16u << 20;
constexpr size_t kMaxQueuedPackets = 60;  // per stream, about two seconds
}  // namespace

bool Demuxer::IsNetwork(const std::string& url) {
    const auto p = url.find("://");
    return p != std::string::npos && url.compare(0, p, "file") != 0;
}

Demuxer::Demuxer(std::string url, PacketQueue& video, PacketQueue& audio)
    : _url(std::move(url)), _videoQueue(video), _audioQueue(audio), _network(IsNetwork(_url)) {
    // Runs when a queue gives up a packet, so a Run waiting on full queues reads on. It takes
    // _mutex, which is not recursive, so a queue must not call it from inside the Clear and Put
    // calls made here under that lock.
    auto wake = [this] {
        std::lock_guard lock(_mutex);
        _wake.notify_all();
    };
    _videoQueue.SetOnTaken(wake);
    _audioQueue.SetOnTaken(wake);
}

Demuxer::~Demuxer() { avformat_close_input(&_fmt); }

// FFmpeg polls this during blocking input; 1 makes the call give up.
int Demuxer::Interrupt(void* self) { return static_cast<Demuxer*>(self)->_abort.load() ? 1 : 0; }

AVStream* Demuxer::VideoStream() const { return _fmt && _video >= 0 ? _fmt->streams[_video] : nullptr; }
AVStream* Demuxer::AudioStream() const { return _fmt && _audio >= 0 ? _fmt->streams[_audio] : nullptr; }

bool Demuxer::Open(std::string& why, int& code) {
    code = 0;
    _fmt = avformat_alloc_context();
    if (!_fmt) {
        why = "out of memory";
        code = AVERROR(ENOMEM);
        return false;
    }
    // Set before the open, so that Abort can also end the wait for a connection.
    _fmt->interrupt_callback = {&Demuxer::Interrupt, this};
    // rw_timeout counts microseconds, so 15000000 is 15 seconds.
    AVDictionary* opts = nullptr;
    // An address that stops answering fails the read instead of holding it for ever.
    if (_network) av_dict_set(&opts, "rw_timeout", "15000000", 0);
    code = avformat_open_input(&_fmt, _url.c_str(), nullptr, &opts);  // frees _fmt on failure
    av_dict_free(&opts);
    if (code >= 0) code = avformat_find_stream_info(_fmt, nullptr);
    if (code < 0) {
        why = ffmpeg::ErrorText(code);
        return false;
    }
    _video = av_find_best_stream(_fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    _audio = av_find_best_stream(_fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Cover art in an audio file is a picture, not a video.
    if (_video >= 0 && (_fmt->streams[_video]->disposition & AV_DISPOSITION_ATTACHED_PIC)) _video = -1;
    if (_video < 0 && _audio < 0) {
        why = "no picture or sound in it";
        code = AVERROR_STREAM_NOT_FOUND;
        return false;
    }
    // Container times are in microseconds: a start_time of 1400000 gives 1.4, which Timeline
    // subtracts so that positions begin at 0.
    _start = _fmt->start_time != AV_NOPTS_VALUE ? static_cast<double>(_fmt->start_time) / AV_TIME_BASE : 0;
    if (_fmt->duration > 0) _duration = static_cast<double>(_fmt->duration) / AV_TIME_BASE;
    if (_video >= 0) {
        const AVRational fr = av_guess_frame_rate(_fmt, _fmt->streams[_video], nullptr);
        // 25 frames a second give 0.04; without a known rate the default of 1/30 stays.
        if (fr.num > 0 && fr.den > 0) _frameDuration = av_q2d(av_inv_q(fr));
    }
    return true;
}

double Demuxer::Timeline(int64_t pts, const AVStream* stream) const {
    return pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(pts) * av_q2d(stream->time_base) - _start;
}

// A second call before Run gets to the first replaces it, so only the newest target is read from.
void Demuxer::Seek(double target, bool precise, int serial) {
    std::lock_guard lock(_mutex);
    _serial = serial;
    _seekPending = true;
    _seekTarget = target;
    _seekPrecise = precise;
    _ended = false;
    _bufferedUntil = target;
    _loopStarts.clear();
    // Under the lock, so the flush markers the demuxer sends for this seek come after.
    _videoQueue.Clear();
    _audioQueue.Clear();
    _wake.notify_all();
}

void Demuxer::Abort() {
    // Set before the notify, so a woken Run sees it. A wake-up that comes just before Run waits
    // costs at most the 20 ms of that wait.
    _abort = true;
    std::lock_guard lock(_mutex);
    _wake.notify_all();
}

Demuxer::State Demuxer::Snapshot() const {
    std::lock_guard lock(_mutex);
    return {_ended, _bufferedUntil};
}

bool Demuxer::TakeLoopStart(double clock, double& at) {
    std::lock_guard lock(_mutex);
    // Starts are stored in rising order and leave one per call, so the caller repeats until false
    // to catch up on several rounds.
    if (_loopStarts.empty() || _loopStarts.front() > clock) return false;
    at = _loopStarts.front();
    _loopStarts.pop_front();
    return true;
}

bool Demuxer::Full() const {
    const bool video = _video >= 0, audio = _audio >= 0;
    if (_videoQueue.Bytes() + _audioQueue.Bytes() > kMaxQueuedBytes) return true;
    // Each present stream must be over its limit. With 200 sound packets but 10 video packets
    // reading goes on, or the video decoder could starve; the byte limit bounds such an uneven
    // input.
    return (!video || _videoQueue.Count() > kMaxQueuedPackets) && (!audio || _audioQueue.Count() > kMaxQueuedPackets);
}

void Demuxer::StartOver() {
    // Minus infinity drops nothing, so a fast seek plays from wherever the input landed.
    const double dropBefore = _seekPrecise ? _seekTarget : -std::numeric_limits<double>::infinity();
    if (_video >= 0) _videoQueue.Put({MediaPacket::Kind::Flush, nullptr, _serial, dropBefore});
    if (_audio >= 0) _audioQueue.Put({MediaPacket::Kind::Flush, nullptr, _serial, dropBefore});
}

void Demuxer::Ended(int serial) {
    std::lock_guard lock(_mutex);
    // A seek came after the last read; an End now would close the new position's stream.
    if (serial != _serial) return;
    if (_video >= 0) _videoQueue.Put({MediaPacket::Kind::End, nullptr, serial});
    if (_audio >= 0) _audioQueue.Put({MediaPacket::Kind::End, nullptr, serial});
    _ended = true;
}

// Sends a packet read under `serial` to its stream's queue (false: dropped).
bool Demuxer::Deal(AVPacket* packet, int serial, double loopOffset, double& segmentEnd) {
    const bool video = packet->stream_index == _video, audio = packet->stream_index == _audio;
    if (!video && !audio) return false;
    const AVStream* stream = _fmt->streams[packet->stream_index];
    const double t = Timeline(packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts, stream);
    // The latest packet end seen in this round stands in for the length when the duration is
    // unknown.
    segmentEnd = std::max(segmentEnd, t + static_cast<double>(packet->duration) * av_q2d(stream->time_base));
    if (loopOffset > 0) {
        // The shift is in stream units: 10 s at a time base of 1/90000 is 900000. pts and dts move
        // alike, so their distance stays.
        const int64_t shift = static_cast<int64_t>(std::llround(loopOffset / av_q2d(stream->time_base)));
        if (packet->pts != AV_NOPTS_VALUE) packet->pts += shift;
        if (packet->dts != AV_NOPTS_VALUE) packet->dts += shift;
    }
    AVPacket* copy = av_packet_alloc();
    if (!copy) return false;
    // Moves the reference without copying the data and leaves `packet` blank for the next read.
    av_packet_move_ref(copy, packet);
    std::lock_guard lock(_mutex);
    // Checked under the same lock as the Put, so Seek cannot clear the queues between the two.
    if (serial != _serial) {
        av_packet_free(&copy);
        return false;
    }
    (video ? _videoQueue : _audioQueue).Put({MediaPacket::Kind::Data, copy, serial});
    if (video || _video < 0) _bufferedUntil = t + loopOffset;
    return true;
}

void Demuxer::Run() {
    AVPacket* packet = av_packet_alloc();
    int serial = 0;
    double loopOffset = 0, segmentEnd = 0;
    while (!_abort && packet) {
        {
            std::unique_lock lock(_mutex);
            if (_seekPending) {
                _seekPending = false;
                serial = _serial;
                // Back to the input's own time: target 5 with _start 1.4 gives 6400000.
                const int64_t ts = static_cast<int64_t>((_seekTarget + _start) * AV_TIME_BASE);
                // Seeking may block on input, and callers of Seek or Snapshot must not wait for
                // it.
                lock.unlock();
                // With the target as upper bound it lands at or before it; decoders then drop what
                // precedes a precise target.
                avformat_seek_file(_fmt, -1, std::numeric_limits<int64_t>::min(), ts, ts, 0);
                lock.lock();
                if (_serial != serial) continue;  // a newer seek came meanwhile
                loopOffset = 0;
                segmentEnd = 0;
                StartOver();
                continue;
            }
            // After the end the thread idles instead of returning, as a later seek can start it
            // reading again.
            if (_ended || Full()) {
                _wake.wait_for(lock, std::chrono::milliseconds(20));
                continue;
            }
        }
        // Reads without the lock, so a seek may arrive meanwhile; Deal then notices the changed
        // serial.
        const int err = av_read_frame(_fmt, packet);
        if (_abort) break;
        if (err >= 0) {
            Deal(packet, serial, loopOffset, segmentEnd);
            av_packet_unref(packet);
            continue;
        }
        if (err != AVERROR_EOF && !avio_feof(_fmt->pb))
            Log::Warning("media: reading '{}' failed: {}", _url, ffmpeg::ErrorText(err));
        const double length = _duration > 0 ? _duration : segmentEnd;
        // A length above 0 keeps an empty input from looping endlessly. If the input cannot go
        // back to its start, it ends instead.
        if (_looping && length > 0 && err == AVERROR_EOF &&
            av_seek_frame(_fmt, -1, static_cast<int64_t>(_start * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD) >= 0) {
            // With a length of 10 the second round's packet at 0.5 goes out at 10.5, the third
            // round's at 20.5.
            loopOffset += length;
            segmentEnd = 0;
            std::lock_guard lock(_mutex);
            // After a newer seek this start belongs to the old position, and Seek has already
            // emptied the list.
            if (_serial == serial) _loopStarts.push_back(loopOffset);
            continue;
        }
        Ended(serial);
    }
    av_packet_free(&packet);
}

}  // namespace lv
