#pragma once
// Small helpers over FFmpeg shared by the player and the clip loader (internal).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <string>

namespace lv::ffmpeg {

// Once per process: network support and FFmpeg's own log level.
void Init();

std::string ErrorText(int err);

// A resampler from the decoder's format to interleaved float at the given rate and
// channel count (mono goes to every channel at full level); null on failure.
SwrContext* MakeResampler(const AVCodecContext* dec, int rate, int channels);

// Opens a decoder for the stream; null (and `error` set) on failure.
AVCodecContext* OpenDecoder(const AVStream* stream, int threads, std::string& error);

}  // namespace lv::ffmpeg
