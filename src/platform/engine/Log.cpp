/*
 * Writes log lines to stderr and to the innermost LogCapture, if there is one. One mutex guards
 * the settings, the capture chain and the captured lines, so threads may log at the same time.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <mutex>

namespace lv {

namespace {
std::mutex g_mutex;
LogLevel g_minimum = LogLevel::Info;
bool g_quiet = false;
LogCapture* g_capture = nullptr;
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(g_mutex);
    // Captured before the filters, so quiet mode and the minimum level do not hide lines from a
    // capture.
    if (g_capture) g_capture->_lines.push_back({level, std::string(text)});
    if (g_quiet || level < g_minimum) return;
    const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
    // The length is passed because a string_view need not end in a null.
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
}

void Log::SetMinimumLevel(LogLevel level) { std::lock_guard lock(g_mutex); g_minimum = level; }
void Log::SetQuiet(bool quiet) { std::lock_guard lock(g_mutex); g_quiet = quiet; }

LogCapture::LogCapture() {
    std::lock_guard lock(g_mutex);
    // Captures nest, so they must be destroyed in reverse order.
    _previous = g_capture;
    g_capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(g_mutex);
    g_capture = _previous;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(g_mutex);
    for (const auto& l : _lines)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::string LogCapture::All() const {
    std::lock_guard lock(g_mutex);
    std::string s;
    for (const auto& l : _lines) s += l.text + "\n";
    return s;
}

}  // namespace lv
