#pragma once
// Receive handler of the content store: each chunk is appended to the target file as it
// arrives, so no media file is ever held in memory. Transfers never resume: a file left
// at the path by an earlier run is removed when the handler is made.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/http/DownloadHandler.h"

namespace lv {

class DownloadHandlerFileCustom : public DownloadHandler {
public:
    explicit DownloadHandlerFileCustom(std::string path);

    void ReceiveContentLength(uint64_t length) override;
    // Opens the file for appending, writes the chunk and closes it again. A failed write
    // stops the transfer.
    bool ReceiveData(const uint8_t* data, size_t size) override;
    // An empty body still leaves an (empty) file behind.
    void Complete() override;
    // Bytes received ÷ announced length; 0 while no length is known.
    std::optional<float> Progress() const override;

    const std::string& Path() const { return _path; }
    // 64-bit: media files beyond 4 GiB must still count and compare correctly.
    uint64_t ReceivedBytes() const { return _received; }
    uint64_t ContentLength() const { return _contentLength; }
    bool LengthAnnounced() const { return _lengthAnnounced; }
    bool WriteFailed() const { return _writeFailed; }
    bool Completed() const { return _completed; }

private:
    std::string _path;
    uint64_t _received = 0;
    uint64_t _contentLength = 0;
    bool _lengthAnnounced = false;
    bool _writeFailed = false;
    bool _completed = false;
};

}  // namespace lv
