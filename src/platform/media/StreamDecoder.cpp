#include "platform/media/StreamDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace lv {

StreamDecoder::StreamDecoder(AVCodecContext* decoder, const AVStream* stream, double start, PacketQueue& input)
    : _decoder(decoder), _stream(stream), _start(start), _input(input) {}

// The subclass has stopped the thread already (its output is gone by now).
StreamDecoder::~StreamDecoder() {
    _abort = true;
    _input.Abort();
    if (_thread.joinable()) _thread.join();
    avcodec_free_context(&_decoder);
}

void StreamDecoder::Start() {
    if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
}

void StreamDecoder::Stop() {
    _abort = true;
    _input.Abort();
    AbortOutput();
    if (_thread.joinable()) _thread.join();
}

double StreamDecoder::Timeline(int64_t pts) const {
    return pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(pts) * av_q2d(_stream->time_base) - _start;
}

void StreamDecoder::Drain(AVFrame* frame, bool deliver) {
    while (!_abort && avcodec_receive_frame(_decoder, frame) >= 0) {
        if (deliver && !_stale && !Deliver(frame)) _stale = true;
        av_frame_unref(frame);
    }
}

// Every frame is drained after each packet; should the decoder still be full, it is
// drained again before the packet goes in, so no packet is lost.
void StreamDecoder::Send(const AVPacket* packet, AVFrame* frame) {
    while (!_abort && avcodec_send_packet(_decoder, packet) == AVERROR(EAGAIN)) Drain(frame, true);
    Drain(frame, true);
}

void StreamDecoder::Run() {
    AVFrame* frame = av_frame_alloc();
    MediaPacket p;
    while (frame && _input.Get(p)) {
        switch (p.kind) {
            case MediaPacket::Kind::Flush:
                avcodec_flush_buffers(_decoder);
                _serial = p.serial;
                _stale = false;
                Restart(p);
                break;
            case MediaPacket::Kind::End:
                if (p.serial != _serial) break;
                Send(nullptr, frame);
                avcodec_flush_buffers(_decoder);  // takes packets again after the drain
                if (!_stale) Ended(_serial);
                break;
            case MediaPacket::Kind::Data:
                if (p.serial == _serial && !_stale) Send(p.packet, frame);
                av_packet_free(&p.packet);
                break;
        }
    }
    av_frame_free(&frame);
}

}  // namespace lv
