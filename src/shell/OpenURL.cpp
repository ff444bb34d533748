/*
 * Opens web links through a replaceable opener. Button clicks and OpenExternalURL both end in
 * Open, which refuses an empty or non-web address before handing it on. With no opener set,
 * DefaultOpener either logs the address or calls Launch, which starts a separate process. A true
 * result from Open means the address was handed over, not that a page appeared.
 */
#include "shell/OpenURL.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <thread>

#include "platform/engine/Handle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"

extern char** environ;

namespace lv {

namespace {
OpenURL::Opener& CurrentOpener() {
    // Built on first use, so it is ready however early SetOpener is called.
    static OpenURL::Opener opener;
    return opener;
}

void DefaultOpener(const std::string& url) {
    if (Time::IsSimulated()) {
        Log::Info("would open in the browser: {}", url);
        return;
    }
    OpenURL::Launch("xdg-open", url);
}

// `prefix` must be lowercase, since only `text` is folded: "HTtp" matches "http".
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

void OpenURL::Start() {
    if (Button* button = GetComponent<Button>()) {
        const Handle<OpenURL> self(this);
        // `URLGeneric` is read at click time, so a change made after Start counts.
        button->onClick.AddListener([self] {
            if (self) Open(self->URLGeneric);
        });
    }
}

void OpenURL::OpenExternalURL() { Open(URLAndroid.empty() && URLiOS.empty() ? URLGeneric : URLAndroid); }

void OpenURL::SetOpener(Opener opener) { CurrentOpener() = std::move(opener); }

bool OpenURL::IsWebAddress(const std::string& url) {
    const bool web = StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "http://");
    if (!web) return false;
    // Refuses control characters, spaces and DEL anywhere in the address; bytes from 0x80 up pass.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool OpenURL::Open(const std::string& url) {
    if (url.empty()) {
        Log::Warning("link not opened: no address is set");
        return false;
    }
    // Anything else (file:, javascript:, an option-like "-…") could make the opener do
    // something other than show a page.
    if (!IsWebAddress(url)) {
        Log::Warning("link not opened: '{}' is not a web address", url);
        return false;
    }
    if (auto& opener = CurrentOpener()) opener(url);
    else DefaultOpener(url);
    return true;
}

bool OpenURL::Launch(const std::string& program, const std::string& url) {
    // The argument array needs writable strings, hence the copies, and must end in a null pointer.
    std::string prog = program, arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int err = ::posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so `err` is used here rather than errno.
    if (err != 0) {
        Log::Warning("could not start {}: {}", program, std::strerror(err));
        return false;
    }
    // Reaped off the main thread so the opener leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child ends; only then is it repeated.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace lv
