#pragma once
// Decodes PNG and JPEG pictures on a worker thread, so the frame that asks for a picture
// does not pay for decoding it (thumbnails arrive one per frame while a grid fills).
//
//   auto job = ImageDecoder::Decode(std::move(bytes), "name");
//   co_await Until([job] { return job->Done(); });
//   TexturePtr t = job->Texture();  // null: not a picture
//
// Jobs run one after another in the order given. The decoder reports to the headless
// clock while it has work (BusyGate), so on the simulated clock a picture asked for in
// one frame is there in the next, however slow the machine.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/Texture.h"

namespace lv {

class ImageDecoder {
    struct Worker;

public:
    class Job {
    public:
        // Main thread: true once the worker is through with it.
        bool Done() const { return _done.load(std::memory_order_acquire); }
        // The picture once done; null when the bytes were not a PNG or JPEG.
        const TexturePtr& Texture() const { return _texture; }

    private:
        friend class ImageDecoder;
        friend struct Worker;
        std::vector<uint8_t> _bytes;
        std::string _name;
        TexturePtr _texture;
        std::atomic<bool> _done{false};
    };
    using JobPtr = std::shared_ptr<Job>;

    // Queues the bytes for decoding; the worker starts on first use.
    static JobPtr Decode(std::vector<uint8_t> bytes, std::string name);
    // Jobs queued or being decoded.
    static size_t Pending();

private:
    static Worker& W();
};

}  // namespace lv
