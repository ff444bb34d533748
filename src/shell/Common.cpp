/*
 * Formats sizes and paths, runs interpolations and transfers frame by frame, stores yes/no
 * settings and copies files on a detached thread. The routines keep their state in the coroutine
 * and advance it by Time::DeltaTime. A transfer measures its speed through Progress, whose text
 * comes from HumanReadableSize. The copy works on raw descriptors and throws on failure; the
 * future carries the exception to the caller.
 */
#include "shell/Common.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/http/UrlEncode.h"
#include "platform/settings/Settings.h"

namespace lv {

std::string Common::HumanReadableSize(int64_t bytes) {
    if (bytes == 0) return std::string("0 ") + std::string(SizeSuffixes[0]);
    // Magnitude as unsigned, so the most negative value has one too.
    const uint64_t m = bytes < 0 ? 0 - static_cast<uint64_t>(bytes) : static_cast<uint64_t>(bytes);
    size_t power = 0;
    uint64_t unit = 1;
    // Chosen before rounding, so a value just below the next unit keeps the smaller one: 1048575
    // bytes stop at KB and print as "1024 KB".
    while (power + 1 < SizeSuffixes.size() && m / unit >= 1024) {
        unit *= 1024;
        ++power;
    }
    // Tenths of the unit, rounded half to even, in exact integer arithmetic.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * 10;
    uint64_t tenths = static_cast<uint64_t>(scaled / unit);
    const uint64_t rest = static_cast<uint64_t>(scaled % unit);
    // A tie goes to the even tenth: 1280 bytes give 12 tenths and rest 512 of 1024, so "1.2 KB";
    // 1792 bytes give 17 and the same rest, so "1.8 KB".
    if (rest * 2 > unit || (rest * 2 == unit && (tenths & 1))) ++tenths;
    std::string text = bytes < 0 ? "-" : "";
    text += std::to_string(tenths / 10);
    if (tenths % 10) text += "." + std::to_string(tenths % 10);
    text += ' ';
    text += SizeSuffixes[power];
    return text;
}

void Common::Progress::Update(float deltaTime) {
    if (!Request) return;
    Percent = Request->DownloadProgress();
    const uint64_t now = Request->DownloadedBytes();
    if (deltaTime > 0) {
        // Needs the count of the previous update, so DownloadedBytes is overwritten only
        // afterwards. Doubles let a falling count give a negative rate instead of wrapping around.
        const double delta = static_cast<double>(now) - static_cast<double>(DownloadedBytes);
        _bytesPerSecond = static_cast<int64_t>(std::nearbyint(delta / deltaTime));
    }
    DownloadedBytes = now;
}

// The elapsed share grows linearly and is eased only on its way to the callback: at half the time
// the callback gets 0.875.
Routine Common::Lerp(float time, std::function<void(float)> callback, std::function<void()> onDone) {
    float amount = 0;
    if (callback) callback(0.f);
    co_await NextFrame();
    for (;;) {
        // A zero or negative time finishes on the first later frame.
        amount = time > 0 ? amount + Time::DeltaTime() / time : 1.f;
        if (amount >= 1) {
            if (callback) callback(1.f);
            if (onDone) onDone();
            co_return;
        }
        if (callback) callback(EaseOut(amount));
        co_await NextFrame();
    }
}

namespace {
// Exact at both ends (a + (b − a)·1 can miss b by a rounding step).
Vec3 Blend(Vec3 a, Vec3 b, float t) { return a * (1 - t) + b * t; }
}  // namespace

Routine Common::Bezier(Vec3 from, Vec3 to, Vec3 curve, float time, std::function<void(Vec3)> callback,
                       std::function<void()> onDone) {
    float e = 0;
    for (;;) {
        // Blending the two legs and then the results gives the curve; at e = 0.5 the weights of
        // from, curve and to are 0.25, 0.5 and 0.25.
        if (callback) callback(Blend(Blend(from, curve, e), Blend(curve, to, e), e));
        // The exact comparison is reliable because the step below clamps e to 1.
        if (e == 1.f) {
            if (onDone) onDone();
            co_return;
        }
        e = time > 0 ? std::min(1.f, e + Time::DeltaTime() / time) : 1.f;
        co_await NextFrame();
    }
}

Routine Common::waitForAction(float duration, std::function<void()> callBack) {
    co_await Seconds(duration);
    if (callBack) callBack();
}

// Without a handler, the request's own is fetched once it is done. The callback is skipped when
// there is no handler at all or no request.
Routine Common::TransferWithProgress(std::shared_ptr<DownloadHandler> handler, HttpRequest::Ptr request,
                                     ProgressCallback progress, std::function<void(DownloadHandler&)> callback) {
    if (!request) {
        Log::Error("transfer routine started without a request");
        co_return;
    }
    if (handler) request->SetDownloadHandler(handler);
    request->Send();
    Progress record(request);
    float t = 0;
    for (;;) {
        // Tested before the progress step, so the last partial window is not reported, and a
        // transfer that ends within its first second reports none.
        if (request->IsDone()) {
            if (!handler) handler = request->GetDownloadHandler();
            if (callback && handler) callback(*handler);
            co_return;
        }
        t += Time::DeltaTime();
        if (t >= 1.f && progress) {
            record.Update(t);
            progress(record);
            t = 0;
        }
        co_await NextFrame();
    }
}

float Common::CurrentFramerate() {
    const float dt = Time::DeltaTime();
    return dt > 0 ? 1.f / dt : 0.f;
}

std::optional<bool> Common::GetBoolSetting(const std::string& key) {
    if (!Settings::HasKey(key)) return std::nullopt;
    // Any non-zero integer reads as true, not just 1.
    return Settings::GetInt(key) != 0;
}

bool Common::GetBoolSetting(const std::string& key, bool defaultValue) {
    return GetBoolSetting(key).value_or(defaultValue);
}

void Common::SetBoolSetting(const std::string& key, bool value) { Settings::SetInt(key, value ? 1 : 0); }

namespace {
// Closes its descriptor whatever happens.
struct Fd {
    int fd = -1;
    ~Fd() { if (fd >= 0) ::close(fd); }
};

[[noreturn]] void Fail(const char* what, const std::string& p1, const std::string& p2, int err) {
    throw std::filesystem::filesystem_error(what, p1, p2, std::error_code(err, std::generic_category()));
}

void CopyFileNow(const std::string& source, const std::string& destination) {
    constexpr size_t kBuffer = 4096;
    Fd in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) Fail("cannot open the source", source, destination, errno);
    ::posix_fadvise(in.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // O_EXCL: fails when the destination exists, also as a link.
    Fd out{::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)};
    // Thrown outside the try block, so a destination that already existed is never unlinked.
    if (out.fd < 0) Fail("cannot create the destination", source, destination, errno);
    // Others that honour locks keep out while it is being written.
    ::flock(out.fd, LOCK_EX | LOCK_NB);
    char buffer[kBuffer];
    try {
        for (;;) {
            const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
            if (n < 0) {
                // A signal interrupted the call before any data moved; try again.
                if (errno == EINTR) continue;
                Fail("cannot read the source", source, destination, errno);
            }
            if (n == 0) break;
            // write may take fewer bytes than asked: if 1000 of 4096 go out, the next call sends
            // the other 3096 from offset 1000.
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = ::write(out.fd, buffer + done, static_cast<size_t>(n - done));
                if (w < 0) {
                    if (errno == EINTR) continue;
                    Fail("cannot write the destination", source, destination, errno);
                }
                done += w;
            }
        }
        // Closed by hand because a delayed write error may surface only here, where the destructor
        // would drop it.
        if (::close(out.fd) != 0) {
            // Keeps the destructor from closing the number again, when another thread may already
            // have been given it.
            out.fd = -1;
            Fail("cannot write the destination", source, destination, errno);
        }
        out.fd = -1;
    } catch (...) {
        // Only the file this copy created goes; a half copy would pass for a whole one.
        ::unlink(destination.c_str());
        throw;
    }
}
}  // namespace

std::future<void> Common::CopyFileAsync(std::string sourcePath, std::string destinationPath) {
    std::packaged_task<void()> task([source = std::move(sourcePath), destination = std::move(destinationPath)] {
        CopyFileNow(source, destination);
    });
    // Must come before the task is moved into the thread.
    auto result = task.get_future();
    // Detached: dropping the future must not block the caller until the copy is done.
    std::thread(std::move(task)).detach();
    return result;
}

std::string Common::MakeLocalUri(std::string_view path) {
    std::string uri = "file:///";
    size_t start = 0;
    // Equality admits the empty segment after a trailing slash; start then passes the size and
    // ends the loop. "a/" keeps its slash.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        uri += EscapeUrlComponent(path.substr(start, slash - start));
        if (slash < path.size()) uri += '/';
        start = slash + 1;
    }
    return uri;
}

}  // namespace lv
