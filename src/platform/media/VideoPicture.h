#pragma once
// A decoded picture handed to the renderer as it came out of the decoder: the planes are
// the frame's own memory, kept alive (and out of the decoder's reuse) as long as anyone
// holds the picture.
#include <memory>

extern "C" {
struct AVFrame;
}

#include "platform/image/PicturePlanes.h"

namespace lv {

class VideoPicture final : public PicturePlanes {
public:
    ~VideoPicture() override;

    // Whether pictures of this pixel format can be shown as they are (three 8-bit planes
    // of Y'CbCr); others are converted first.
    static bool Adoptable(int pixelFormat);
    // Takes over the frame's references (the frame is left empty); null, the frame left as
    // it was, when its format is not adoptable or its rows do not run downwards.
    static std::shared_ptr<VideoPicture> Adopt(AVFrame* frame);

private:
    VideoPicture() = default;
    AVFrame* _frame = nullptr;
};

}  // namespace lv
