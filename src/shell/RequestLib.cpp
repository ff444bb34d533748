#include "shell/RequestLib.h"

#include "platform/image/ImageDecoder.h"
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

// The body is decoded on the image decoder's thread: the frame that receives a picture does
// not pay for decoding it. An error answer's body is tried too; a broken transfer gives none.
Routine RequestLib::DownloadingToTexture(std::string uri, std::function<void(TexturePtr)> callback) {
    auto body = std::make_shared<DownloadHandlerBuffer>();
    HttpRequest::Ptr request = HttpRequest::Get(uri);
    Routine transfer = Transfer(body, request, {});
    co_await transfer;
    TexturePtr texture;
    const HttpResult result = request->Result();
    if (result == HttpResult::Success || result == HttpResult::ProtocolError) {
        ImageDecoder::JobPtr job = ImageDecoder::Decode(body->TakeData(), std::move(uri));
        Until decoded([job] { return job->Done(); });
        co_await decoded;
        texture = job->Texture();
    }
    if (callback) callback(std::move(texture));
}

}  // namespace lv
