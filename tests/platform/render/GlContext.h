#pragma once
// Gets the renderer a GL context in a test on a machine without a display: SDL's
// off-screen driver first; if that cannot make one, a private Xvfb server.
#include <string>

#include "platform/render/Renderer.h"

namespace lv::test {

class GlContext {
public:
    // True when the renderer is up; else `why` says what was tried.
    static bool Start(const WindowOptions& options, std::string& why);
    // Shuts the renderer down and stops the private X server, if one was started.
    static void Stop();
};

}  // namespace lv::test
