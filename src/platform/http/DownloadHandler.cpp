#include "platform/http/DownloadHandler.h"

#include <algorithm>

namespace lv {

namespace {
// An announced length is only a hint: never let it make us reserve more than this.
constexpr uint64_t kMaxReserve = 64ull << 20;

void Reserve(std::vector<uint8_t>& data, uint64_t length) {
    data.reserve(static_cast<size_t>(std::min(length, kMaxReserve)));
}
}  // namespace

void DownloadHandlerBuffer::ReceiveContentLength(uint64_t length) { Reserve(_data, length); }

bool DownloadHandlerBuffer::ReceiveData(const uint8_t* data, size_t size) {
    _data.insert(_data.end(), data, data + size);
    return true;
}

void DownloadHandlerTexture::ReceiveContentLength(uint64_t length) { Reserve(_data, length); }

bool DownloadHandlerTexture::ReceiveData(const uint8_t* data, size_t size) {
    _data.insert(_data.end(), data, data + size);
    return true;
}

void DownloadHandlerTexture::Complete() {
    _texture = Texture::Decode(_data.data(), _data.size(), _name);
    std::vector<uint8_t>().swap(_data);
}

}  // namespace lv
