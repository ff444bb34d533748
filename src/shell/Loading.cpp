#include "shell/Loading.h"

#include <charconv>

#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"
#include "platform/ui/Text.h"
#include "shell/BrandManager.h"

namespace lv {

void Loading::Awake() {
    if (!Singleton(this, Instance)) return;
    SetVisible(false);
}

void Loading::OnDestroy() { SingletonDestroy(this, Instance); }

Object* Loading::Canvas() const { return BrandManager::IsVR() ? _canvasVR.Get() : _canvasMobile.Get(); }

Text* Loading::TextLine() const { return BrandManager::IsVR() ? _textVR.Get() : _textMobile.Get(); }

bool Loading::IsVisible() const {
    Object* c = Canvas();
    return c && c->ActiveSelf();
}

void Loading::SetVisible(bool value) {
    // Showing it again while it is up keeps what it says (a seek that ends during loading
    // must not blank the percentage for a frame); hidden, it forgets it.
    if (value && IsVisible()) return;
    if (Object* c = Canvas()) c->SetActive(value);
    if (Text* t = TextLine()) t->SetText("");
}

void Loading::SetBufferPercent(float percent) {
    if (percent >= 1) return;
    if (Text* t = TextLine()) t->SetText("Buffering...\n" + ShortFloat(percent * 100.f) + "%");
}

std::string Loading::ShortFloat(float value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace lv
