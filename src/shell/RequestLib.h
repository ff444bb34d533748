#pragma once
// Plain transfer routines. None of them looks at the outcome: after a failed transfer the
// callback runs all the same with whatever the handler holds; callers that care check the
// request (or the handler's result) themselves.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/engine/Routine.h"
#include "platform/http/DownloadHandler.h"
#include "platform/http/HttpRequest.h"
#include "platform/image/Texture.h"

namespace lv {

struct RequestLib {
    // Attaches `handler` to `request`, sends it, waits until it has finished, then
    // `callback(handler)`.
    static Routine Downloading(std::shared_ptr<DownloadHandler> handler, HttpRequest::Ptr request,
                               std::function<void(DownloadHandler&)> callback);
    // A GET for `uri` through the routine above. The request lives as long as the routine,
    // so a routine abandoned midway (its host gone) aborts the transfer.
    static Routine Downloading(std::shared_ptr<DownloadHandler> handler, std::string uri,
                               std::function<void(DownloadHandler&)> callback);

    template <class H>
        requires std::is_base_of_v<DownloadHandler, H>
    static Routine Downloading(std::shared_ptr<H> handler, HttpRequest::Ptr request,
                               std::type_identity_t<std::function<void(H&)>> callback) {
        return Downloading(std::shared_ptr<DownloadHandler>(std::move(handler)), std::move(request),
                           Typed<H>(std::move(callback)));
    }
    template <class H>
        requires std::is_base_of_v<DownloadHandler, H>
    static Routine Downloading(std::shared_ptr<H> handler, std::string uri,
                               std::type_identity_t<std::function<void(H&)>> callback) {
        return Downloading(std::shared_ptr<DownloadHandler>(std::move(handler)), std::move(uri),
                           Typed<H>(std::move(callback)));
    }

    // GET `uri` into the file at `path` through the file receive handler FileHandler
    // (constructed from the path), then `callback()`.
    template <class FileHandler>
        requires std::is_base_of_v<DownloadHandler, FileHandler> && std::is_constructible_v<FileHandler, std::string>
    static Routine DownloadingToFile(std::string uri, std::string path, std::function<void()> callback = {}) {
        std::function<void(DownloadHandler&)> done;
        if (callback) done = [callback = std::move(callback)](DownloadHandler&) { callback(); };
        return Downloading(std::make_shared<FileHandler>(std::move(path)), std::move(uri), std::move(done));
    }

    // GET `uri` decoded as an image, then `callback(image)`; the image is null when the
    // transfer failed or the body is not a PNG or JPEG.
    static Routine DownloadingToTexture(std::string uri, std::function<void(TexturePtr)> callback = {});

private:
    template <class H> static std::function<void(DownloadHandler&)> Typed(std::function<void(H&)> callback) {
        if (!callback) return {};
        return [callback = std::move(callback)](DownloadHandler& h) { callback(static_cast<H&>(h)); };
    }
};

}  // namespace lv
