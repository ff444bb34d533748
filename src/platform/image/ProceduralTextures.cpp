/*
 * Draws white RGBA pictures whose alpha comes from a function of the distance to the centre. The
 * public functions go through Cached, which calls Make only when no live texture exists for the
 * same shape, size and parameter.
 */
#include "platform/image/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace lv {

namespace {

template <class Alpha> TexturePtr Make(int size, Alpha alpha) {
    auto t = std::make_shared<Texture>();
    size = std::clamp(size, 2, 2048);
    t->width = t->height = size;
    t->rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    const float half = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance of the pixel's centre from the middle, in pixels.
            const float dx = x + 0.5f - half, dy = y + 0.5f - half;
            // The shape functions may return values outside 0..1; they are cut off here.
            const float a = std::clamp(alpha(std::sqrt(dx * dx + dy * dy), half), 0.f, 1.f);
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
            t->rgba[i] = t->rgba[i + 1] = t->rgba[i + 2] = 255;
            t->rgba[i + 3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    return t;
}

// Made once per shape and size while someone holds it.
TexturePtr Cached(int kind, int size, float param, TexturePtr (*make)(int, float)) {
    static std::mutex m;
    // Weak references let a texture go once its last user drops it; the next request then makes it
    // again in the same slot. The first key number keeps rings and discs apart.
    static std::map<std::tuple<int, int, float>, std::weak_ptr<Texture>> cache;
    std::lock_guard lock(m);
    auto& slot = cache[{kind, size, param}];
    if (auto t = slot.lock()) return t;
    // Runs under the lock, so two threads asking for the same picture share one.
    auto t = make(size, param);
    slot = t;
    return t;
}

}  // namespace

TexturePtr RingTexture(int size, float inner) {
    return Cached(0, size, inner, [](int s, float in) {
        return Make(s, [in](float d, float half) {
            const float outerEdge = half - 0.5f, innerEdge = half * std::clamp(in, 0.f, 1.f) + 0.5f;
            // Each edge is a ramp one pixel wide. For size 64 and inner 0.5, half is 32: alpha
            // rises from 0 at distance 16 to 1 at 17, and falls from 1 at 31 to 0 at 32.
            return std::min(outerEdge - d + 0.5f, d - innerEdge + 0.5f);
        });
    });
}

TexturePtr SoftDiscTexture(int size, float falloff) {
    return Cached(1, size, falloff, [](int s, float f) {
        return Make(s, [f](float d, float half) {
            const float r = std::clamp(d / half, 0.f, 1.f);
            // The exponent stays above 0 because pow(0, 0) is 1, which would fill the corners.
            // Falloff 2 halfway out gives 0.25.
            return std::pow(1 - r, std::max(f, 0.01f));
        });
    });
}

}  // namespace lv
