#pragma once
// Packets → decoder → pictures. Pictures of three 8-bit Y'CbCr planes at a size the
// texture takes go on as they were decoded; others (other formats, or wider than the
// texture limit) are converted to 4:2:0 planes first. Pictures already too late for the
// clock are skipped before they cost anything more.
#include <atomic>
#include <cstdint>

extern "C" {
struct AVBufferPool;
struct SwsContext;
}

#include "platform/media/PictureQueue.h"
#include "platform/media/StreamDecoder.h"

namespace lv {

class VideoPipeline final : public StreamDecoder {
public:
    struct Options {
        int maxWidth = 0;       // wider pictures are scaled down to this (0: never)
        bool skipLate = true;   // skip pictures that decode too late for the clock
    };
    VideoPipeline(AVCodecContext* decoder, const AVStream* stream, double start, PacketQueue& input, Options options);
    ~VideoPipeline() override;

    PictureQueue& Pictures() { return _pictures; }
    const PictureQueue& Pictures() const { return _pictures; }

    // Main thread: after a seek, only pictures of `serial` count.
    void Reset(int serial) { _pictures.Restart(serial); }
    // Main thread, every frame: the clock that late pictures are measured against.
    void SetClock(double seconds) { _clock.store(seconds, std::memory_order_relaxed); }

    // The size pictures come out at for a decoded size (the aspect kept, even numbers).
    static void OutputSize(int width, int height, int maxWidth, int& outWidth, int& outHeight);

    uint64_t Decoded() const { return _decoded.load(); }
    uint64_t Skipped() const { return _skipped.load(); }

private:
    bool Deliver(AVFrame* frame) override;
    void Restart(const MediaPacket& flush) override;
    void Ended(int serial) override;
    void AbortOutput() override { _pictures.Abort(); }
    bool Emit(AVFrame* frame, double pts);
    std::shared_ptr<const PicturePlanes> Convert(const AVFrame* frame, int width, int height);

    const Options _options;
    PictureQueue _pictures;
    std::atomic<double> _clock{0};
    double _dropBefore = 0;
    bool _firstOfSerial = true;
    int _lateInARow = 0;
    AVFrame* _lastSkipped = nullptr;  // shown at the end if nothing came after it
    SwsContext* _sws = nullptr;
    AVBufferPool* _pool = nullptr;
    int _poolSize = 0;
    std::atomic<uint64_t> _decoded{0}, _skipped{0};
};

}  // namespace lv
