/*
 * Passes a quit request to the handler installed by the runtime.
 */
#include "shell/Application.h"

#include "platform/engine/Log.h"

namespace lv {

namespace {
// A function-local static is built on first use, so installing a handler does not depend on
// initialization order across files.
std::function<void()>& Handler() {
    static std::function<void()> h;
    return h;
}
}  // namespace

void Application::SetQuitHandler(std::function<void()> handler) { Handler() = std::move(handler); }

void Application::Quit() {
    if (auto& h = Handler()) h();
    else Log::Warning("quit requested, but this runtime has no way to quit");
}

}  // namespace lv
