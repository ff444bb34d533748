#pragma once
// The content store's receive handler for its own transfers: like DownloadHandlerFileCustom
// it discards a leftover file and never resumes, but the chunks are written by the store's
// disk worker (StoreWriter), so a fast download costs the frame only a copy. A write error
// shows in WriteError once the worker has come to it (after a StoreWriter::Then barrier).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "platform/http/DownloadHandler.h"
#include "store/StoreWriter.h"

namespace lv {

class DownloadHandlerFileAsync : public DownloadHandler {
public:
    explicit DownloadHandlerFileAsync(std::string path);

    void ReceiveContentLength(uint64_t length) override;
    bool ReceiveData(const uint8_t* data, size_t size) override;
    // Bytes received ÷ announced length; 0 while no length is known.
    std::optional<float> Progress() const override;
    // Not while the disk worker is far behind.
    bool Ready() const override { return StoreWriter::QueuedBytes() < StoreWriter::MaxQueuedBytes; }

    const std::string& Path() const { return _path; }
    uint64_t ReceivedBytes() const { return _received; }
    uint64_t ContentLength() const { return _contentLength; }
    bool LengthAnnounced() const { return _lengthAnnounced; }
    // Why the file could not be created or written; empty while nothing failed.
    std::error_code WriteError() const;
    // The file the worker writes (null when it could not be created).
    const std::shared_ptr<StoreWriter::File>& File() const { return _file; }

private:
    std::string _path;
    std::shared_ptr<StoreWriter::File> _file;
    std::error_code _openError;
    uint64_t _received = 0;
    uint64_t _contentLength = 0;
    bool _lengthAnnounced = false;
};

}  // namespace lv
