#include "shell/RequestLib.h"

#include "shell/Common.h"

namespace lv {

// Awaitables and nested routines are named before co_await: g++ 12 may destroy a
// temporary with a destructor twice when it sits in a co_await expression.

// The progress transfer with no one asking for progress. Without a handler of our own the
// request makes a buffer, and that one is handed over.
Routine RequestLib::Transfer(std::shared_ptr<DownloadHandler> handler, HttpRequest::Ptr request, AnyCallback callback) {
    return Common::Downloading<DownloadHandler>(std::move(handler), std::move(request), {}, std::move(callback));
}

Routine RequestLib::TransferUri(std::shared_ptr<DownloadHandler> handler, std::string uri, AnyCallback callback) {
    HttpRequest::Ptr request = HttpRequest::Get(std::move(uri));
    Routine transfer = Transfer(std::move(handler), request, std::move(callback));
    co_await transfer;
}

Routine RequestLib::DownloadingToTexture(std::string uri, std::function<void(TexturePtr)> callback) {
    auto handler = std::make_shared<DownloadHandlerTexture>(uri);
    AnyCallback done = [&callback](DownloadHandler& h) {
        if (callback) callback(static_cast<DownloadHandlerTexture&>(h).GetTexture());
    };
    Routine transfer = TransferUri(handler, std::move(uri), std::move(done));
    co_await transfer;
}

}  // namespace lv
