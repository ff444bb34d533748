/*
 * Brings up the renderer for tests in two attempts: directly first, then under an Xvfb child
 * process whose display number arrives through a pipe. Start adds the reason for each failed step
 * to one string. Stop undoes both, using the process id kept in a file-wide variable.
 */
#include "GlContext.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace lv::test {

namespace {

pid_t gXvfb = 0;

// Starts Xvfb on a display number it picks itself (-displayfd); the number, or empty.
std::string StartXvfb(std::string& why) {
    const char* exe = "/usr/bin/Xvfb";
    if (!std::filesystem::exists(exe)) {
        why += "; Xvfb is not installed";
        return {};
    }
    int fds[2];
    if (pipe(fds) != 0) return {};
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {exe, "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end, or read would never report end of file if
    // Xvfb exits early.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        why += "; Xvfb does not start";
        return {};
    }
    // Recorded before the display number is known, so Stop can also end a server that never
    // reports one.
    gXvfb = pid;
    std::string display;
    pollfd p{fds[0], POLLIN, 0};
    // Bounded wait: Xvfb writes its display number once it accepts clients.
    for (int tries = 0; tries < 100 && display.find('\n') == std::string::npos; ++tries) {
        // A silent poll uses up one try, so 100 tries of 100 ms give up after about 10 seconds.
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[32];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        display.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    while (!display.empty() && (display.back() == '\n' || display.back() == '\r')) display.pop_back();
    if (display.empty()) why += "; Xvfb gave no display";
    return display;
}

}  // namespace

bool GlContext::Start(const WindowOptions& options, std::string& why) {
    if (Renderer::Init(options, &why)) return true;
    const std::string display = StartXvfb(why);
    if (display.empty()) return false;
    setenv("DISPLAY", (":" + display).c_str(), 1);
    std::string again;
    if (Renderer::Init(options, &again)) return true;
    why += "; under Xvfb: " + again;
    return false;
}

void GlContext::Stop() {
    // The renderer goes first, while its X server still runs; waitpid then reaps the child so no
    // zombie remains.
    Renderer::Shutdown();
    if (gXvfb > 0) {
        kill(gXvfb, SIGTERM);
        waitpid(gXvfb, nullptr, 0);
        gXvfb = 0;
    }
}

}  // namespace lv::test
