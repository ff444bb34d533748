#pragma once
// A link button: a click on the button of its object opens `URLGeneric` in the system
// browser. Addresses are handed over as one argument, never through a shell, and only web
// addresses (http, https) are opened.
#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace lv {

class OpenURL : public Component {
public:
    std::string URLAndroid;
    std::string URLiOS;
    std::string URLGeneric;

    // `URLGeneric` when both platform addresses are empty, else `URLAndroid`.
    void OpenExternalURL();

    // Where addresses go. The default opens the system browser on the real clock and only
    // logs on the simulated one (headless runs and tests). Null restores the default.
    using Opener = std::function<void(const std::string& url)>;
    static void SetOpener(Opener opener);
    // Checks the address and hands it to the opener; false when it was refused.
    static bool Open(const std::string& url);
    static bool IsWebAddress(const std::string& url);
    // Starts `program` with the address as its only argument (no shell); false when it
    // could not be started.
    static bool Launch(const std::string& program, const std::string& url);

protected:
    void Start() override;
};

}  // namespace lv
