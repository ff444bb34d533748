/*
 * Turns decoded frames into pictures queued for display, on the decoding thread started by
 * StreamDecoder. Deliver drops frames before a seek target and skips late ones; the rest go to
 * Emit, which adopts the frame's planes or has Convert make new ones, then pushes them with their
 * time and serial. Ended brings back the last skipped frame if nothing followed it, then marks the
 * end of the queue. The main thread shares the clock, the counters and the picture queue; the
 * other state belongs to the decoding thread until Stop has joined it.
 */
#include "platform/media/VideoPipeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "platform/media/VideoPicture.h"

namespace lv {

namespace {
constexpr size_t kQueuedPictures = 3;
constexpr double kLate = 0.1;   // pictures this far behind the clock are skipped
constexpr int kMaxLateInARow = 15;  // then one is shown anyway, so the picture never freezes

int SwsSpace(YuvMatrix m) {
    switch (m) {
        case YuvMatrix::Bt709: return SWS_CS_ITU709;
        case YuvMatrix::Bt2020: return SWS_CS_BT2020;
        case YuvMatrix::Bt601: break;
    }
    return SWS_CS_ITU601;
}

YuvMatrix MatrixOf(const AVFrame* f) {
    if (f->colorspace == AVCOL_SPC_BT709) return YuvMatrix::Bt709;
    if (f->colorspace == AVCOL_SPC_BT2020_NCL || f->colorspace == AVCOL_SPC_BT2020_CL) return YuvMatrix::Bt2020;
    return YuvMatrix::Bt601;
}
}  // namespace

VideoPipeline::VideoPipeline(AVCodecContext* decoder, const AVStream* stream, double start, PacketQueue& input,
                             Options options)
    : StreamDecoder(decoder, stream, start, input), _options(options), _pictures(kQueuedPictures) {
    // Minus infinity lets every time pass until a flush brings a real target.
    _dropBefore = -std::numeric_limits<double>::infinity();
}

VideoPipeline::~VideoPipeline() {
    // Must come first: the thread calls this class's overrides and uses the members freed below,
    // and the base destructor would join it too late.
    Stop();
    av_frame_free(&_lastSkipped);
    sws_freeContext(_sws);
    av_buffer_pool_uninit(&_pool);  // freed once the last picture made from it goes
}

void VideoPipeline::OutputSize(int width, int height, int maxWidth, int& outWidth, int& outHeight) {
    outWidth = width;
    outHeight = height;
    if (maxWidth > 0 && width > maxWidth) {
        // Rounded to the nearest number, then down to an even one, at least 2. For 4096x2160 and a
        // limit of 1920 the height is 1012.5, rounded to 1013, then 1012.
        outHeight = std::max(2, static_cast<int>(std::lround(static_cast<double>(height) * maxWidth / width)) & ~1);
        outWidth = std::max(2, maxWidth & ~1);
    }
}

// Forgets the skipped frame from before the seek, so Ended cannot show it under the new serial.
// The first picture that reaches the target is then shown even if the clock is far ahead.
void VideoPipeline::Restart(const MediaPacket& flush) {
    if (_lastSkipped) av_frame_unref(_lastSkipped);
    _dropBefore = flush.dropBefore;
    _firstOfSerial = true;
    _lateInARow = 0;
}

bool VideoPipeline::Deliver(AVFrame* frame) {
    const double t = Timeline(frame->best_effort_timestamp);
    // The small margin keeps a frame whose time falls just short of the target through rounding:
    // for a target of 10, 9.99995 stays and 9.96 goes.
    if (t < _dropBefore - 1e-4) return true;  // before the target of a precise seek
    // With the clock at 5.0, a frame at 4.85 is skipped and one at 4.95 is shown. After 15 skips
    // in a row the next frame goes through and the count starts again.
    if (_options.skipLate && !_firstOfSerial && t < _clock.load(std::memory_order_relaxed) - kLate &&
        _lateInARow < kMaxLateInARow) {
        ++_lateInARow;
        ++_skipped;
        // The last picture of the media is shown however late it is (Ended).
        if (_lastSkipped || (_lastSkipped = av_frame_alloc())) {
            av_frame_unref(_lastSkipped);
            // A second reference keeps the pixels alive after Drain unreferences the frame. If
            // that fails the holder stays empty, which Ended recognises by its missing buffer.
            if (av_frame_ref(_lastSkipped, frame) < 0) av_frame_unref(_lastSkipped);
        }
        return true;
    }
    _lateInARow = 0;
    _firstOfSerial = false;
    // A later picture goes out, so the skipped one is no longer a candidate for the end.
    if (_lastSkipped) av_frame_unref(_lastSkipped);
    return Emit(frame, t);
}

void VideoPipeline::Ended(int serial) {
    if (_lastSkipped && _lastSkipped->buf[0]) {
        const double t = Timeline(_lastSkipped->best_effort_timestamp);
        // Goes straight to Emit, as Deliver would judge it late again.
        const bool pushed = Emit(_lastSkipped, t);
        av_frame_unref(_lastSkipped);
        if (pushed) --_skipped;
    }
    // Marked after the push, so the last picture is queued ahead of the end.
    _pictures.MarkEnd(serial);
}

bool VideoPipeline::Emit(AVFrame* frame, double t) {
    int w = 0, h = 0;
    OutputSize(frame->width, frame->height, _options.maxWidth, w, h);
    std::shared_ptr<const PicturePlanes> planes;
    if (w == frame->width && h == frame->height && VideoPicture::Adoptable(frame->format)) planes = VideoPicture::Adopt(frame);
    // A refused Adopt leaves the frame untouched, so it can still be converted.
    if (!planes && frame->width > 0) planes = Convert(frame, w, h);
    // A picture that cannot be shown is passed over. Returning false would make the decoder drop
    // everything until the next flush.
    if (!planes) return true;
    if (!_pictures.Push({std::move(planes), t, Serial()})) return false;
    ++_decoded;
    return true;
}

// To 4:2:0 planes at the output size, in a buffer from the pipeline's pool (a fresh
// allocation of a large picture for every frame would cost more than the conversion).
std::shared_ptr<const PicturePlanes> VideoPipeline::Convert(const AVFrame* src, int width, int height) {
    const auto srcFormat = static_cast<AVPixelFormat>(src->format);
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(srcFormat);
    if (!d) return nullptr;
    const bool rgb = (d->flags & AV_PIX_FMT_FLAG_RGB) != 0 || d->nb_components < 3;
    // The context is reused while sizes, formats and filter stay the same, and replaced when one
    // changes. Area averaging is used for shrinking, bilinear otherwise.
    _sws = sws_getCachedContext(_sws, src->width, src->height, srcFormat, width, height, AV_PIX_FMT_YUV420P,
                                width < src->width ? SWS_AREA : SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!_sws) return nullptr;
    // The matrix stays the source's (Y'CbCr to Y'CbCr keeps it); ranges go to the limited one.
    const YuvMatrix matrix = rgb ? YuvMatrix::Bt601 : MatrixOf(src);
    const int srcRange = src->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    // The same coefficients on both sides leave the matrix alone. The destination range 0 is the
    // limited one; brightness 0 and 1 << 16, which is 1.0 in 16.16 fixed point, leave the
    // picture's levels and saturation unadjusted.
    sws_setColorspaceDetails(_sws, sws_getCoefficients(SwsSpace(matrix)), srcRange, sws_getCoefficients(SwsSpace(matrix)),
                             0, 0, 1 << 16, 1 << 16);
    const int size = av_image_get_buffer_size(AV_PIX_FMT_YUV420P, width, height, 32);
    if (size <= 0) return nullptr;
    // A pool hands out buffers of one size, so another size needs a new pool. Buffers still held
    // by pictures outlive the old one. At 1920x1080 a buffer takes 1920 * 1080 + 2 * 960 * 540 =
    // 3110400 bytes.
    if (!_pool || size != _poolSize) {
        av_buffer_pool_uninit(&_pool);
        _pool = av_buffer_pool_init(static_cast<size_t>(size), nullptr);
        _poolSize = size;
        if (!_pool) return nullptr;
    }
    AVFrame* out = av_frame_alloc();
    if (!out) return nullptr;
    out->buf[0] = av_buffer_pool_get(_pool);
    out->format = AV_PIX_FMT_YUV420P;
    out->width = width;
    out->height = height;
    // Adopt reads the matrix back from this tag; SMPTE170M falls to its default, Bt601.
    out->colorspace = matrix == YuvMatrix::Bt709 ? AVCOL_SPC_BT709
                      : matrix == YuvMatrix::Bt2020 ? AVCOL_SPC_BT2020_NCL
                                                    : AVCOL_SPC_SMPTE170M;
    out->color_range = AVCOL_RANGE_MPEG;
    std::shared_ptr<VideoPicture> picture;
    if (out->buf[0] && av_image_fill_arrays(out->data, out->linesize, out->buf[0]->data, AV_PIX_FMT_YUV420P, width,
                                            height, 32) >= 0) {
        sws_scale(_sws, src->data, src->linesize, 0, src->height, out->data, out->linesize);
        picture = VideoPicture::Adopt(out);
    }
    // After a successful Adopt this frees an empty frame; otherwise it also gives the buffer back
    // to the pool.
    av_frame_free(&out);
    return picture;
}

}  // namespace lv
