#pragma once
// A picture kept as the Y, U and V planes its decoder made (8 bits each, chroma maybe
// subsampled), so it can go to the GPU as it is and be turned into RGB in the shader.
// Whoever made the planes keeps their memory alive in a subclass (a decoded video frame).
#include <array>
#include <cstdint>

namespace lv {

// The weights that turn Y'CbCr into R'G'B'.
enum class YuvMatrix : uint8_t { Bt601, Bt709, Bt2020 };

struct PicturePlanes {
    PicturePlanes() = default;
    PicturePlanes(const PicturePlanes&) = delete;
    PicturePlanes& operator=(const PicturePlanes&) = delete;
    virtual ~PicturePlanes() = default;

    int width = 0, height = 0;             // of the Y plane
    int chromaShiftX = 1, chromaShiftY = 1;  // log2 of the U and V subsampling (4:2:0 is 1, 1)
    const uint8_t* data[3] = {};           // Y, U, V; rows top to bottom
    int stride[3] = {};                    // bytes from one row to the next
    YuvMatrix matrix = YuvMatrix::Bt601;
    bool fullRange = false;                // 0..255 rather than 16..235 (luma) and 16..240 (chroma)

    int PlaneWidth(int plane) const;
    int PlaneHeight(int plane) const;
    // Every plane present and large enough for the size.
    bool Valid() const;

    // rgb = m · (y, u, v) + offset, with inputs and outputs in 0..1: rows of {m0, m1, m2, offset}.
    using Conversion = std::array<float, 12>;
    Conversion ToRgb() const { return ToRgb(matrix, fullRange); }
    static Conversion ToRgb(YuvMatrix matrix, bool fullRange);

    // One pixel in RGB on the CPU, with the arithmetic the shader uses (chroma of the
    // pixel's own block, no filtering). Reads outside the picture are clamped to its edge.
    std::array<uint8_t, 3> RgbAt(int x, int y) const;
};

}  // namespace lv
