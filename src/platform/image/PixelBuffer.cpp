/*
 * Keeps picture bytes either in a vector or in a block taken over from a decoder. While _adopted
 * is set it is the one that counts and _own is not read. Free drops the block and leaves _own
 * alone, and Own moves the bytes across, so code that changes the storage calls one of them first.
 */
#include "platform/image/PixelBuffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace lv {

PixelBuffer::~PixelBuffer() { Free(); }

PixelBuffer::PixelBuffer(const PixelBuffer& other) : _own(other.begin(), other.end()) {}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    if (this != &other) {
        // Copied before anything is freed, so a failed allocation leaves this buffer as it was.
        std::vector<uint8_t> copy(other.begin(), other.end());
        Free();
        _own = std::move(copy);
    }
    return *this;
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept { swap(other); }

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        Free();
        _own.clear();
        // After Free and clear this buffer is empty, so the swap leaves the source empty and the
        // release function with a single owner.
        swap(other);
    }
    return *this;
}

PixelBuffer PixelBuffer::Adopt(uint8_t* data, size_t size, Release release) {
    PixelBuffer b;
    if (!data) return b;
    b._adopted = data;
    b._adoptedSize = size;
    b._release = release;
    return b;
}

void PixelBuffer::Free() {
    if (_adopted && _release) _release(_adopted);
    _adopted = nullptr;
    _adoptedSize = 0;
    _release = nullptr;
}

void PixelBuffer::Own() {
    if (!_adopted) return;
    std::vector<uint8_t> bytes(_adopted, _adopted + _adoptedSize);
    Free();
    _own = std::move(bytes);
}

void PixelBuffer::resize(size_t n) {
    // Asking for the size it already has keeps the block in place and saves the copy.
    if (_adopted && n == _adoptedSize) return;
    Own();
    _own.resize(n);
}

void PixelBuffer::assign(size_t n, uint8_t value) {
    Free();
    _own.assign(n, value);
}

void PixelBuffer::assign(const uint8_t* first, const uint8_t* last) {
    std::vector<uint8_t> bytes(first, last);  // the range may lie in this buffer
    Free();
    _own = std::move(bytes);
}

void PixelBuffer::clear() {
    Free();
    _own.clear();
}

void PixelBuffer::swap(std::vector<uint8_t>& other) {
    Own();
    _own.swap(other);
}

void PixelBuffer::swap(PixelBuffer& other) noexcept {
    _own.swap(other._own);
    std::swap(_adopted, other._adopted);
    std::swap(_adoptedSize, other._adoptedSize);
    std::swap(_release, other._release);
}

bool operator==(const PixelBuffer& a, const PixelBuffer& b) {
    // Empty buffers may have null data, which memcmp must not be given.
    return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace lv
