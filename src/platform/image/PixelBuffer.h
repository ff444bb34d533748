#pragma once
// The bytes of a picture. Used like a std::vector<uint8_t>, and it can also take over the
// block a decoder made (freed with the decoder's own function), so a decoded picture
// becomes a texture without a copy of its pixels. Changing the size of a taken-over block
// moves the bytes into storage of its own first.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lv {

class PixelBuffer {
public:
    using Release = void (*)(void*);

    PixelBuffer() = default;
    ~PixelBuffer();
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;

    // Takes over `size` bytes at `data`; `release(data)` frees them when they are no longer
    // needed. A null `data` gives an empty buffer.
    static PixelBuffer Adopt(uint8_t* data, size_t size, Release release);
    // True while the bytes are a taken-over block.
    bool Adopted() const { return _adopted != nullptr; }

    uint8_t* data() { return _adopted ? _adopted : _own.data(); }
    const uint8_t* data() const { return _adopted ? _adopted : _own.data(); }
    size_t size() const { return _adopted ? _adoptedSize : _own.size(); }
    bool empty() const { return size() == 0; }
    // Bytes held, used or not.
    size_t capacity() const { return _adopted ? _adoptedSize : _own.capacity(); }
    uint8_t& operator[](size_t i) { return data()[i]; }
    const uint8_t& operator[](size_t i) const { return data()[i]; }
    uint8_t* begin() { return data(); }
    uint8_t* end() { return data() + size(); }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + size(); }

    void resize(size_t n);
    void assign(size_t n, uint8_t value);
    void assign(const uint8_t* first, const uint8_t* last);
    // Empties the buffer; a taken-over block is freed.
    void clear();
    // Trades bytes with a vector (recycled picture buffers); a taken-over block becomes a
    // vector of its own first.
    void swap(std::vector<uint8_t>& other);
    void swap(PixelBuffer& other) noexcept;

    friend bool operator==(const PixelBuffer& a, const PixelBuffer& b);

private:
    void Own();  // a taken-over block becomes storage of our own
    void Free();

    std::vector<uint8_t> _own;
    uint8_t* _adopted = nullptr;
    size_t _adoptedSize = 0;
    Release _release = nullptr;
};

}  // namespace lv
