#pragma once
// Ending the run from inside the app (the quit buttons). The runtime installs how it stops;
// without a handler a quit request is logged and ignored.
#include <functional>

namespace lv {

class Application {
public:
    static void Quit();
    static void SetQuitHandler(std::function<void()> handler);
};

}  // namespace lv
