#include "shell/RequestLib.h"

#include "platform/engine/Log.h"

namespace lv {

Routine RequestLib::Downloading(std::shared_ptr<DownloadHandler> handler, HttpRequest::Ptr request,
                                std::function<void(DownloadHandler&)> callback) {
    if (!request) {
        Log::Error("transfer routine started without a request");
        co_return;
    }
    if (handler) request->SetDownloadHandler(handler);
    request->Send();
    co_await Until([request] { return request->IsDone(); });
    // Without a handler of our own the request made a buffer; hand that one over.
    if (!handler) handler = request->GetDownloadHandler();
    if (callback && handler) callback(*handler);
}

Routine RequestLib::Downloading(std::shared_ptr<DownloadHandler> handler, std::string uri,
                                std::function<void(DownloadHandler&)> callback) {
    HttpRequest::Ptr request = HttpRequest::Get(std::move(uri));
    co_await Downloading(std::move(handler), request, std::move(callback));
}

Routine RequestLib::DownloadingToTexture(std::string uri, std::function<void(TexturePtr)> callback) {
    auto handler = std::make_shared<DownloadHandlerTexture>(uri);
    co_await Downloading(handler, std::move(uri), [&callback](DownloadHandler& h) {
        if (callback) callback(static_cast<DownloadHandlerTexture&>(h).GetTexture());
    });
}

}  // namespace lv
