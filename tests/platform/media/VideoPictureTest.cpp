// Decoded frames taken over as planes, without a copy, only where the planes can be shown
// as they are.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include "platform/media/VideoPicture.h"

using namespace lv;

namespace {

// Makes a frame with buffers of its own, which the caller releases with av_frame_free. The pixels
// are not filled in, as the tests look only at pointers, strides and tags.
AVFrame* Frame(AVPixelFormat format, int w, int h) {
    AVFrame* f = av_frame_alloc();
    f->format = format;
    f->width = w;
    f->height = h;
    EXPECT_GE(av_frame_get_buffer(f, 0), 0);
    return f;
}

TEST(VideoPicture, TakesThreeEightBitPlanesAndLeavesOtherFramesAsTheyWere) {
    struct Case { AVPixelFormat format; bool adopted; int shiftX, shiftY; bool full; };
    // NV12 interleaves its chroma in one plane, YUV420P10LE needs two bytes a sample, and RGB24
    // and GRAY8 have a single plane. YUVJ420P is full range by its format alone, with no range tag
    // set.
    const Case cases[] = {{AV_PIX_FMT_YUV420P, true, 1, 1, false}, {AV_PIX_FMT_YUVJ420P, true, 1, 1, true},
                          {AV_PIX_FMT_YUV422P, true, 1, 0, false}, {AV_PIX_FMT_YUV444P, true, 0, 0, false},
                          {AV_PIX_FMT_NV12, false, 0, 0, false}, {AV_PIX_FMT_YUV420P10LE, false, 0, 0, false},
                          {AV_PIX_FMT_RGB24, false, 0, 0, false},
                          {AV_PIX_FMT_GRAY8, false, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Odd sizes show whether chroma is rounded up: with shift 1 a width of 33 gives (33 + 1)
        // >> 1 = 17, where plain halving would give 16.
        AVFrame* f = Frame(c.format, 33, 17);
        // Remembered before Adopt, because a frame that is taken over gives up its buffers.
        uint8_t* y = f->data[0];
        const auto p = VideoPicture::Adopt(f);
        EXPECT_EQ(p != nullptr, c.adopted);
        if (p) {
            EXPECT_EQ(p->data[0], y) << "the decoder's own memory, not a copy";
            EXPECT_EQ(f->buf[0], nullptr) << "the frame handed its memory over";
            EXPECT_TRUE(p->Valid());
            EXPECT_EQ(p->chromaShiftX, c.shiftX);
            EXPECT_EQ(p->chromaShiftY, c.shiftY);
            EXPECT_EQ(p->fullRange, c.full);
            EXPECT_EQ(p->PlaneWidth(1), (33 + (1 << c.shiftX) - 1) >> c.shiftX);
        } else {
            EXPECT_NE(f->buf[0], nullptr) << "a refused frame keeps its memory";
        }
        // The AVFrame itself stays the caller's in both cases, adopted or refused.
        av_frame_free(&f);
    }
}

TEST(VideoPicture, AnUpsideDownFrameIsLeftForConversion) {
    AVFrame* f = Frame(AV_PIX_FMT_YUV420P, 32, 16);
    for (int i = 0; i < 3; ++i) {
        const int rows = i == 0 ? 16 : 8;
        // Each plane now starts at its last row and walks backwards, for luma 15 strides further
        // on. The buffer references are untouched, so freeing the frame still works.
        f->data[i] += static_cast<ptrdiff_t>(rows - 1) * f->linesize[i];
        f->linesize[i] = -f->linesize[i];
    }
    EXPECT_EQ(VideoPicture::Adopt(f), nullptr);
    EXPECT_NE(f->buf[0], nullptr);
    // Refusing must not turn the frame the right way up either, since the conversion still needs
    // the negative stride.
    EXPECT_LT(f->linesize[0], 0);
    av_frame_free(&f);
}

TEST(VideoPicture, TheFramesColourTagsChooseTheConversion) {
    AVFrame* f = Frame(AV_PIX_FMT_YUV420P, 16, 16);
    f->colorspace = AVCOL_SPC_BT709;
    // The pixel format is the plain YUV420P, so full range can come only from this tag here.
    f->color_range = AVCOL_RANGE_JPEG;
    auto p = VideoPicture::Adopt(f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->matrix, YuvMatrix::Bt709);
    EXPECT_TRUE(p->fullRange);
    av_frame_free(&f);
    f = Frame(AV_PIX_FMT_YUV420P, 16, 16);  // untagged: what FFmpeg's own conversions assume
    p = VideoPicture::Adopt(f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->matrix, YuvMatrix::Bt601);
    EXPECT_FALSE(p->fullRange);
    av_frame_free(&f);
}

}  // namespace
