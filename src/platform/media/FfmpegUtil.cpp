/*
 * Sends FFmpeg's log to the engine's and builds the two FFmpeg objects that decoding needs.
 * OpenDecoder comes first, because MakeResampler reads the sample format, rate and layout from the
 * decoder it is given. Both return raw objects that the caller must free, and on failure they
 * release what was half built and return null.
 */
#include "platform/media/FfmpegUtil.h"

#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace lv::ffmpeg {

namespace {
// FFmpeg's own complaints go to the engine's log, one line each (they may come in parts).
void LogCallback(void* avcl, int level, const char* fmt, va_list args) {
    // FFmpeg hands a custom callback messages of every level, so the level set in Init takes
    // effect only through this test.
    if (level > av_log_get_level()) return;
    thread_local std::string pending;
    // Both are per thread, since decoding threads may log at once, and kept between calls: FFmpeg
    // notes in printPrefix whether the next part begins a new line.
    thread_local int printPrefix = 1;
    char buf[1024];
    av_log_format_line2(avcl, level, fmt, args, buf, sizeof buf, &printPrefix);
    pending += buf;
    if (pending.empty() || pending.back() != '\n') return;
    pending.pop_back();
    Log::Warning("ffmpeg: {}", pending);
    pending.clear();
}
}  // namespace

void Init() {
    static std::once_flag once;
    std::call_once(once, [] {
        avformat_network_init();
        av_log_set_level(AV_LOG_ERROR);  // our own log says why a file fails
        av_log_set_callback(LogCallback);
    });
}

std::string ErrorText(int err) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return buf;
}

SwrContext* MakeResampler(const AVCodecContext* dec, int rate, int channels) {
    AVChannelLayout out{};
    av_channel_layout_default(&out, channels);
    AVChannelLayout in{};
    // An unspecified order gives a channel count without speaker positions, so the default layout
    // for that count stands in: 2 becomes stereo, and an unknown count of 0 becomes mono.
    if (dec->ch_layout.nb_channels > 0 && dec->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_copy(&in, &dec->ch_layout);
    else
        av_channel_layout_default(&in, dec->ch_layout.nb_channels > 0 ? dec->ch_layout.nb_channels : 1);
    SwrContext* swr = nullptr;
    int err = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, rate, &in, dec->sample_fmt, dec->sample_rate, 0,
                                  nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (err >= 0 && swr && dec->ch_layout.nb_channels == 1 && channels > 1) {
        // FFmpeg lowers a mono centre by 3 dB on each side; a mono clip should sound as loud
        // as it was made.
        const std::vector<double> ones(static_cast<size_t>(channels), 1.0);
        // One row per output and one column per input, hence stride 1: stereo gets {1, 1}. The
        // matrix has to be set before swr_init, which builds the mixing from it.
        err = swr_set_matrix(swr, ones.data(), 1);
    }
    if (err < 0 || !swr || swr_init(swr) < 0) {
        swr_free(&swr);
        return nullptr;
    }
    return swr;
}

AVCodecContext* OpenDecoder(const AVStream* stream, int threads, std::string& error) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        error = "no decoder for " + std::string(avcodec_get_name(stream->codecpar->codec_id));
        return nullptr;
    }
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx) {
        error = "out of memory";
        return nullptr;
    }
    int err = avcodec_parameters_to_context(ctx, stream->codecpar);
    if (err >= 0) {
        // Tells the decoder the unit of packet timestamps; like the thread count, it must be set
        // before avcodec_open2.
        ctx->pkt_timebase = stream->time_base;
        ctx->thread_count = threads;
        err = avcodec_open2(ctx, codec, nullptr);
    }
    if (err < 0) {
        error = "cannot open the " + std::string(codec->name) + " decoder: " + ErrorText(err);
        avcodec_free_context(&ctx);
        return nullptr;
    }
    return ctx;
}

}  // namespace lv::ffmpeg
