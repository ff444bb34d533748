/*
 * Appends each received chunk to a file with blocking system calls, opening and closing it every
 * time, so no descriptor is held between chunks. The constructor clears the path first, as
 * appending would add to old content. A chunk that fails sets _writeFailed, which nothing here
 * resets.
 */
#include "store/DownloadHandlerFileCustom.h"

#include <fcntl.h>
#include <unistd.h>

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
    const int fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        Log::Error("cannot open {} for writing: {}", _path, std::strerror(errno));
        _writeFailed = true;
        return false;
    }
    size_t done = 0;
    int err = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        // A signal came before any byte was written; the same range is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of zero leaves errno meaningless, so EIO stands in.
            err = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
#ifdef __linux__
    // The file is synced before it is moved into place; writing each chunk out as it comes
    // leaves that sync little to wait for (and keeps a big download from piling up dirty
    // pages).
    if (done == size) {
        // Covers just this chunk: 100 bytes appended to 300 put the offset at 400, so the range
        // starts at 300.
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        if (end >= static_cast<off_t>(size)) ::sync_file_range(fd, end - static_cast<off_t>(size), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
    }
#endif
    // Close can report a delayed write error, but an earlier error is kept.
    if (::close(fd) != 0 && !err) err = errno;
    if (done != size || err) {
        Log::Error("cannot write to {}: {}", _path, std::strerror(err ? err : EIO));
        _writeFailed = true;
        return false;
    }
    return true;
}

void DownloadHandlerFileCustom::Complete() {
    _completed = true;
    // Append mode creates a missing file and leaves received bytes alone.
    if (std::FILE* f = std::fopen(_path.c_str(), "ab")) std::fclose(f);
    else _writeFailed = true;
}

std::optional<float> DownloadHandlerFileCustom::Progress() const {
    if (!_lengthAnnounced || _contentLength == 0) return 0.f;
    return static_cast<float>(static_cast<double>(_received) / static_cast<double>(_contentLength));
}

}  // namespace lv
