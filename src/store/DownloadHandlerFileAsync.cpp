/*
 * Receives one download into a new file whose chunks are queued on StoreWriter, so the byte count
 * can run ahead of the disk and a failed write stops the transfer only at a later chunk.
 */
#include "store/DownloadHandlerFileAsync.h"

#include <filesystem>

#include "platform/engine/Log.h"

namespace lv {

DownloadHandlerFileAsync::DownloadHandlerFileAsync(std::string path) : _path(std::move(path)) {
    // Transfers never resume: a leftover goes first (a link there is removed, not followed).
    std::error_code ec;
    std::filesystem::remove(_path, ec);
    if (ec) Log::Warning("could not remove the old temporary file {}: {}", _path, ec.message());
    _file = StoreWriter::File::Create(_path, _openError);
    if (!_file) Log::Error("cannot open {} for writing: {}", _path, _openError.message());
}

void DownloadHandlerFileAsync::ReceiveContentLength(uint64_t length) {
    _contentLength = length;
    _lengthAnnounced = true;
}

bool DownloadHandlerFileAsync::ReceiveData(const uint8_t* data, size_t size) {
    if (!_file || _file->Error()) return false;  // stops the transfer
    _received += size;
    StoreWriter::Append(_file, data, size);
    return true;
}

std::optional<float> DownloadHandlerFileAsync::Progress() const {
    // An announced length of zero is caught too, as it would divide by zero.
    if (!_lengthAnnounced || _contentLength == 0) return 0.f;
    return static_cast<float>(static_cast<double>(_received) / static_cast<double>(_contentLength));
}

std::error_code DownloadHandlerFileAsync::WriteError() const {
    // With no file there is nothing to ask, so the error kept from creation answers.
    if (!_file) return _openError;
    return _file->Error();
}

}  // namespace lv
