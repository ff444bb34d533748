#pragma once
// Receive handlers: where the body of an HttpRequest goes. The client calls them on the
// main thread, inside the Network phase of a frame, never from inside libcurl.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/image/Texture.h"

namespace lv {

class DownloadHandler {
public:
    virtual ~DownloadHandler() = default;

    // The length the server announced for the body, before the first chunk. Not called
    // when the server gives none (chunked answers).
    virtual void ReceiveContentLength(uint64_t length) { (void)length; }
    // One received piece of the body, in order. Returning false stops the transfer
    // (the request ends as Aborted).
    virtual bool ReceiveData(const uint8_t* data, size_t size) = 0;
    // The whole body has arrived (success or an HTTP error status); not called when the
    // connection failed or the transfer was aborted.
    virtual void Complete() {}
    // Share of the body received, 0..1, when the handler counts it itself; nullopt lets the
    // request compute it from the announced length and the bytes it delivered.
    virtual std::optional<float> Progress() const { return std::nullopt; }
    // Whether it takes more now. While it does not, the transfer pauses (the server is held
    // back by the connection's own flow control) and resumes once it does.
    virtual bool Ready() const { return true; }
};

// Keeps the body in memory.
class DownloadHandlerBuffer : public DownloadHandler {
public:
    void ReceiveContentLength(uint64_t length) override;
    bool ReceiveData(const uint8_t* data, size_t size) override;
    const std::vector<uint8_t>& Data() const { return _data; }
    // Hands the body over, leaving the handler empty.
    std::vector<uint8_t> TakeData() { return std::exchange(_data, {}); }
    std::string Text() const { return std::string(_data.begin(), _data.end()); }

private:
    std::vector<uint8_t> _data;
};

// Collects the body and decodes it (PNG or JPEG) when it is complete.
class DownloadHandlerTexture : public DownloadHandler {
public:
    explicit DownloadHandlerTexture(std::string name = {}) : _name(std::move(name)) {}
    void ReceiveContentLength(uint64_t length) override;
    bool ReceiveData(const uint8_t* data, size_t size) override;
    void Complete() override;
    // Null until complete, and when the body is not an image.
    const TexturePtr& GetTexture() const { return _texture; }

private:
    std::string _name;
    std::vector<uint8_t> _data;
    TexturePtr _texture;
};

}  // namespace lv
