#include "store/DownloadHandlerFileCustom.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/engine/Log.h"

namespace lv {

DownloadHandlerFileCustom::DownloadHandlerFileCustom(std::string path) : _path(std::move(path)) {
    std::error_code ec;
    std::filesystem::remove(_path, ec);
    if (ec) Log::Warning("could not remove the old temporary file {}: {}", _path, ec.message());
}

void DownloadHandlerFileCustom::ReceiveContentLength(uint64_t length) {
    _contentLength = length;
    _lengthAnnounced = true;
}

bool DownloadHandlerFileCustom::ReceiveData(const uint8_t* data, size_t size) {
    _received += size;
    std::FILE* f = std::fopen(_path.c_str(), "ab");
    if (!f) {
        Log::Error("cannot open {} for writing: {}", _path, std::strerror(errno));
        _writeFailed = true;
        return false;
    }
    const bool written = std::fwrite(data, 1, size, f) == size;
    const int err = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        Log::Error("cannot write to {}: {}", _path, std::strerror(written ? errno : err));
        _writeFailed = true;
        return false;
    }
    return true;
}

void DownloadHandlerFileCustom::Complete() {
    _completed = true;
    if (std::FILE* f = std::fopen(_path.c_str(), "ab")) std::fclose(f);
    else _writeFailed = true;
}

std::optional<float> DownloadHandlerFileCustom::Progress() const {
    if (!_lengthAnnounced || _contentLength == 0) return 0.f;
    return static_cast<float>(static_cast<double>(_received) / static_cast<double>(_contentLength));
}

}  // namespace lv
