#include "shell/RequestLib.h"

#include "platform/engine/Log.h"

namespace lv {

// Awaitables and nested routines are named before co_await: g++ 12 may destroy a
// temporary with a destructor twice when it sits in a co_await expression.

Routine RequestLib::Transfer(std::shared_ptr<DownloadHandler> handler, HttpRequest::Ptr request, AnyCallback callback) {
    if (!request) {
        Log::Error("transfer routine started without a request");
        co_return;
    }
    if (handler) request->SetDownloadHandler(handler);
    request->Send();
    while (!request->IsDone()) co_await NextFrame();
    // Without a handler of our own the request made a buffer; hand that one over.
    if (!handler) handler = request->GetDownloadHandler();
    if (callback && handler) callback(*handler);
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
