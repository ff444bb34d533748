/*
 * Makes textures from a single colour, from PNG or JPEG bytes or from a file, and writes them back
 * as PNG. The stb libraries are compiled into this unit. Load reads the file and passes its bytes
 * to Decode, which returns null on failure, so callers have to test the pointer.
 */
#include "platform/image/Texture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/engine/Log.h"

namespace lv {

// The colour is packed as 0xRRGGBBAA: 0xFF8000FF gives the bytes 255, 128, 0, 255.
std::shared_ptr<Texture> Texture::Solid(int width, int height, uint32_t rgba) {
    auto t = std::make_shared<Texture>();
    t->width = width;
    t->height = height;
    t->rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < t->rgba.size(); i += 4) {
        t->rgba[i] = static_cast<uint8_t>(rgba >> 24);
        t->rgba[i + 1] = static_cast<uint8_t>(rgba >> 16);
        t->rgba[i + 2] = static_cast<uint8_t>(rgba >> 8);
        t->rgba[i + 3] = static_cast<uint8_t>(rgba);
    }
    return t;
}

std::shared_ptr<Texture> Texture::Decode(const uint8_t* data, size_t size, std::string name) {
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return nullptr;
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, so the block is w · h · 4
    // bytes; n only receives the file's own channel count.
    stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!px) {
        Log::Warning("image '{}' cannot be decoded: {}", name, stbi_failure_reason());
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->name = std::move(name);
    // The block came from stb's allocator and has to go back through stbi_image_free, which the
    // buffer calls when it lets go of it.
    t->rgba = PixelBuffer::Adopt(px, static_cast<size_t>(w) * static_cast<size_t>(h) * 4, &stbi_image_free);
    return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    // Reading a folder as a stream throws; a path to one is just not an image.
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in) {
        Log::Warning("image '{}' cannot be read", path);
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes.data(), bytes.size(), path);
}

bool Texture::SavePng(const std::string& path) const {
    if (Empty()) return false;
    // Rows are packed without padding, hence a stride of width * 4.
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace lv
