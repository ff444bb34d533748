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
    template <class H>
        requires std::is_base_of_v<DownloadHandler, H>
    static Routine Downloading(std::shared_ptr<H> handler, HttpRequest::Ptr request,
                               std::type_identity_t<std::function<void(H&)>> callback) {
        return Transfer(std::move(handler), std::move(request), Typed<H>(std::move(callback)));
    }
    // A GET for `uri` through the routine above. The request lives as long as the routine,
    // so a routine abandoned midway (its host gone) aborts the transfer.
    template <class H>
        requires std::is_base_of_v<DownloadHandler, H>
    static Routine Downloading(std::shared_ptr<H> handler, std::string uri,
                               std::type_identity_t<std::function<void(H&)>> callback) {
        return TransferUri(std::move(handler), std::move(uri), Typed<H>(std::move(callback)));
    }

    // GET `uri` into the file at `path` through the file receive handler FileHandler
    // (constructed from the path), then `callback()`.
    template <class FileHandler>
        requires std::is_base_of_v<DownloadHandler, FileHandler> && std::is_constructible_v<FileHandler, std::string>
    static Routine DownloadingToFile(std::string uri, std::string path, std::function<void()> callback = {}) {
        AnyCallback done;
        if (callback) done = [callback = std::move(callback)](DownloadHandler&) { callback(); };
        return TransferUri(std::make_shared<FileHandler>(std::move(path)), std::move(uri), std::move(done));
    }

    // GET `uri` decoded as an image, then `callback(image)`; the image is null when the
    // transfer failed or the body is not a PNG or JPEG.
    static Routine DownloadingToTexture(std::string uri, std::function<void(TexturePtr)> callback = {});

private:
    using AnyCallback = std::function<void(DownloadHandler&)>;
    static Routine Transfer(std::shared_ptr<DownloadHandler> handler, HttpRequest::Ptr request, AnyCallback callback);
    static Routine TransferUri(std::shared_ptr<DownloadHandler> handler, std::string uri, AnyCallback callback);
    template <class H> static AnyCallback Typed(std::function<void(H&)> callback) {
        if (!callback) return {};
        if constexpr (std::is_same_v<H, DownloadHandler>) return callback;
        else return [callback = std::move(callback)](DownloadHandler& h) { callback(static_cast<H&>(h)); };
    }
};

}  // namespace lv
