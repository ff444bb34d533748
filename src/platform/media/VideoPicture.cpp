/*
 * Wraps a decoded FFmpeg frame as planes for the renderer without copying pixels. Adoptable checks
 * the pixel layout, Adopt checks the frame itself and then moves its references into the picture,
 * and the destructor releases them. The plane pointers point into that frame, so they are valid
 * just as long as the picture lives.
 */
#include "platform/media/VideoPicture.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace lv {

VideoPicture::~VideoPicture() { av_frame_free(&_frame); }

bool VideoPicture::Adoptable(int pixelFormat) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(pixelFormat));
    // Three components rule out grey and alpha formats; the flags rule out RGB, palettes,
    // big-endian, bit-packed data and frames that live in hardware memory.
    if (!d || d->nb_components != 3 || (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BE |
                                                     AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM)))
        return false;
    if (!(d->flags & AV_PIX_FMT_FLAG_PLANAR) || d->log2_chroma_w > 2 || d->log2_chroma_h > 2) return false;
    // Each component must fill a plane of its own, one byte per sample. NV12 fails here: its two
    // chroma components share plane 1 with a step of 2.
    for (int i = 0; i < 3; ++i)
        if (d->comp[i].depth != 8 || d->comp[i].plane != i || d->comp[i].step != 1 || d->comp[i].shift != 0)
            return false;
    return true;
}

std::shared_ptr<VideoPicture> VideoPicture::Adopt(AVFrame* frame) {
    if (!frame || !Adoptable(frame->format) || frame->width <= 0 || frame->height <= 0) return nullptr;
    // Rows must run downwards and be whole (a frame the caller cannot use stays the caller's).
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    for (int i = 0; i < 3; ++i) {
        // Chroma widths round up: 1919 pixels at a shift of 1 need 960 bytes per row. A bottom-up
        // frame has a negative linesize and fails the same comparison.
        const int w = i == 0 ? frame->width : AV_CEIL_RSHIFT(frame->width, desc->log2_chroma_w);
        if (!frame->data[i] || frame->linesize[i] < w) return nullptr;
    }
    std::shared_ptr<VideoPicture> p(new VideoPicture());
    p->_frame = av_frame_alloc();
    if (!p->_frame) return nullptr;
    // The last way to fail is behind us, so the caller's frame is emptied here. From now on
    // everything is read from the picture's own frame.
    av_frame_move_ref(p->_frame, frame);
    const AVFrame* f = p->_frame;
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
    p->width = f->width;
    p->height = f->height;
    p->chromaShiftX = d->log2_chroma_w;
    p->chromaShiftY = d->log2_chroma_h;
    for (int i = 0; i < 3; ++i) {
        p->data[i] = f->data[i];
        p->stride[i] = f->linesize[i];
    }
    switch (f->colorspace) {
        case AVCOL_SPC_BT709: p->matrix = YuvMatrix::Bt709; break;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL: p->matrix = YuvMatrix::Bt2020; break;
        default: p->matrix = YuvMatrix::Bt601; break;  // what FFmpeg's own conversions assume
    }
    const auto fmt = static_cast<AVPixelFormat>(f->format);
    // The YUVJ formats mean full range by their format alone, even when color_range is not set.
    p->fullRange = f->color_range == AVCOL_RANGE_JPEG || fmt == AV_PIX_FMT_YUVJ420P || fmt == AV_PIX_FMT_YUVJ422P ||
                   fmt == AV_PIX_FMT_YUVJ444P || fmt == AV_PIX_FMT_YUVJ440P || fmt == AV_PIX_FMT_YUVJ411P;
    return p;
}

}  // namespace lv
