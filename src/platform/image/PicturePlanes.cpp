/*
 * Works out plane sizes, checks the planes, and builds the YUV to RGB matrix that RgbAt applies to
 * one pixel on the CPU.
 */
#include "platform/image/PicturePlanes.h"

#include <algorithm>
#include <cmath>

namespace lv {

// Rounds the chroma size up so that an odd last column still has a sample: width 1919 with shift 1
// gives (1919 + 1) >> 1 = 960.
int PicturePlanes::PlaneWidth(int plane) const {
    return plane == 0 ? width : (width + (1 << chromaShiftX) - 1) >> chromaShiftX;
}

int PicturePlanes::PlaneHeight(int plane) const {
    return plane == 0 ? height : (height + (1 << chromaShiftY) - 1) >> chromaShiftY;
}

// A negative stride is refused too, as it is below any plane width. The number of rows behind each
// pointer cannot be checked here and is up to whoever filled in the planes.
bool PicturePlanes::Valid() const {
    if (width <= 0 || height <= 0 || chromaShiftX < 0 || chromaShiftX > 2 || chromaShiftY < 0 || chromaShiftY > 2)
        return false;
    for (int i = 0; i < 3; ++i)
        if (!data[i] || stride[i] < PlaneWidth(i)) return false;
    return true;
}

PicturePlanes::Conversion PicturePlanes::ToRgb(YuvMatrix matrix, bool fullRange) {
    double kr = 0.299, kb = 0.114;
    if (matrix == YuvMatrix::Bt709) kr = 0.2126, kb = 0.0722;
    if (matrix == YuvMatrix::Bt2020) kr = 0.2627, kb = 0.0593;
    const double kg = 1 - kr - kb;
    // Y' = a·y + b and Pb, Pr = c·u + d (inputs as the texture gives them, 0..1).
    const double a = fullRange ? 1.0 : 255.0 / 219.0;
    // Limited range puts black at 16 and white at 235: 16/255 · a + b = 0 and 235/255 · a + b = 1.
    const double b = fullRange ? 0.0 : -16.0 / 219.0;
    const double c = fullRange ? 1.0 : 255.0 / 224.0;
    // Centres chroma on byte 128, so a grey pixel adds nothing to red, green or blue.
    const double d = -128.0 / 255.0 * c;
    const double rv = 2 * (1 - kr), bu = 2 * (1 - kb);
    const double gu = -2 * kb * (1 - kb) / kg, gv = -2 * kr * (1 - kr) / kg;
    const double m[12] = {a, 0, rv * c, b + rv * d,  //
                          a, gu * c, gv * c, b + (gu + gv) * d,
                          a, bu * c, 0, b + bu * d};
    Conversion out{};
    for (int i = 0; i < 12; ++i) out[i] = static_cast<float>(m[i]);
    return out;
}

std::array<uint8_t, 3> PicturePlanes::RgbAt(int x, int y) const {
    if (!Valid()) return {0, 0, 0};
    x = std::clamp(x, 0, width - 1);
    // Clamping before the chroma shift also keeps the chroma index inside its plane.
    y = std::clamp(y, 0, height - 1);
    const float in[3] = {data[0][static_cast<size_t>(y) * stride[0] + x] / 255.f,
                         data[1][static_cast<size_t>(y >> chromaShiftY) * stride[1] + (x >> chromaShiftX)] / 255.f,
                         data[2][static_cast<size_t>(y >> chromaShiftY) * stride[2] + (x >> chromaShiftX)] / 255.f};
    const Conversion m = ToRgb();
    std::array<uint8_t, 3> rgb{};
    for (int row = 0; row < 3; ++row) {
        const float* r = &m[static_cast<size_t>(row) * 4];
        // With limited range and U = V = 128, a luma byte of 126 gives (126 - 16) / 219 = 0.502,
        // stored as 128 in all three channels.
        const float v = r[0] * in[0] + r[1] * in[1] + r[2] * in[2] + r[3];
        rgb[static_cast<size_t>(row)] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    }
    return rgb;
}

}  // namespace lv
