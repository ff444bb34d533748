#pragma once
// Pixels in memory (RGBA8, rows top to bottom), or the YUV planes of a video picture. The
// renderer uploads a texture when its version changes; everything else only reads or
// replaces the pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image/PicturePlanes.h"
#include "platform/image/PixelBuffer.h"

namespace lv {

struct Texture {
    int width = 0;
    int height = 0;
    PixelBuffer rgba;
    // When set, the pixels are these planes (width × height is the picture's size) and
    // rgba stays empty.
    std::shared_ptr<const PicturePlanes> planes;
    std::string name;
    uint64_t version = 1;     // bump after changing the pixels
    uint32_t gpuHandle = 0;   // owned by the renderer
    uint64_t gpuVersion = 0;  // version last uploaded

    bool Empty() const { return width <= 0 || height <= 0; }
    float Aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.f; }
    void Touch() { ++version; }

    static std::shared_ptr<Texture> Solid(int width, int height, uint32_t rgba);
    // JPEG or PNG from memory or a file; null when the data cannot be decoded. The
    // decoder's pixel block becomes the texture's (no copy).
    static std::shared_ptr<Texture> Decode(const uint8_t* data, size_t size, std::string name = {});
    static std::shared_ptr<Texture> Load(const std::string& path);
    // Writes a PNG file; false on failure.
    bool SavePng(const std::string& path) const;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace lv
