#include "platform/media/FfmpegUtil.h"

namespace lv::ffmpeg {

std::string ErrorText(int err) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return buf;
}

SwrContext* MakeResampler(const AVCodecContext* dec, int rate, int channels) {
    AVChannelLayout out{};
    av_channel_layout_default(&out, channels);
    AVChannelLayout in{};
    if (dec->ch_layout.nb_channels > 0 && dec->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_copy(&in, &dec->ch_layout);
    else
        av_channel_layout_default(&in, dec->ch_layout.nb_channels > 0 ? dec->ch_layout.nb_channels : 1);
    SwrContext* swr = nullptr;
    int err = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, rate, &in, dec->sample_fmt, dec->sample_rate, 0,
                                  nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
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
