#pragma once
// One decoding thread: takes the packets of one stream from its queue, feeds them to the
// stream's decoder and hands every decoded frame to the pipeline built on it. Flush
// markers start a new serial; the end marker drains the decoder.
#include <atomic>
#include <thread>

extern "C" {
struct AVCodecContext;
struct AVFrame;
struct AVStream;
}

#include "platform/media/PacketQueue.h"

namespace lv {

class StreamDecoder {
public:
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;
    virtual ~StreamDecoder();

    void Start();
    // Aborts the input queue and the pipeline's output, then joins the thread. Every
    // subclass calls it in its destructor, before its own members go.
    void Stop();

protected:
    // Takes the decoder; `start` is the input's start time, subtracted from every time.
    StreamDecoder(AVCodecContext* decoder, const AVStream* stream, double start, PacketQueue& input);

    // A decoded frame of the current serial (the frame is unreferenced afterwards). False
    // when the output went stale or was aborted: the rest of what the decoder holds is dropped.
    virtual bool Deliver(AVFrame* frame) = 0;
    // A flush marker arrived: the decoder was flushed and `flush.serial` begins.
    virtual void Restart(const MediaPacket& flush) = 0;
    // Every frame of `serial` was delivered.
    virtual void Ended(int serial) = 0;
    // Wakes the pipeline's output so that a Deliver waiting for room returns.
    virtual void AbortOutput() = 0;

    // Seconds on the media's timeline for a time of the stream (0 when it has none).
    double Timeline(int64_t pts) const;
    int Serial() const { return _serial; }
    bool Aborted() const { return _abort.load(); }

    AVCodecContext* _decoder;

private:
    void Run();
    void Drain(AVFrame* frame, bool deliver);
    void Send(const AVPacket* packet, AVFrame* frame);

    const AVStream* _stream;
    double _start;
    PacketQueue& _input;
    int _serial = 0;
    bool _stale = false;  // Deliver refused: drop until the next flush
    std::atomic<bool> _abort{false};
    std::thread _thread;
};

}  // namespace lv
