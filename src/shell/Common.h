#pragma once
// App-wide helpers: interpolation routines, byte sizes, transfer progress, the transfer
// routine with progress, stored yes/no settings, file copies off the main thread.
// The routines are started by the caller on a host component and end with it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "platform/http/DownloadHandler.h"
#include "platform/http/HttpRequest.h"
#include "shell/AnimationCurve.h"

namespace lv {

struct Common {
    // Index = power of 1024.
    static constexpr std::array<std::string_view, 7> SizeSuffixes{"B", "KB", "MB", "GB", "TB", "PB", "EB"};

    // "0 B", "1023 B", "1.5 KB", "-2 KB": the power is chosen first, then the value is
    // rounded to one decimal, half to even.
    static std::string HumanReadableSize(int64_t bytes);

    // Progress of one transfer, measured when Update is called.
    class Progress {
    public:
        explicit Progress(HttpRequest::Ptr request) : Request(std::move(request)) {}

        const HttpRequest::Ptr Request;
        float Percent = 0;            // 0..1
        uint64_t DownloadedBytes = 0;  // at the last update

        // Rate over the `deltaTime` seconds since the previous update.
        void Update(float deltaTime);
        int64_t BytesPerSecond() const { return _bytesPerSecond; }
        // "1.5 KB/s".
        std::string Speed() const { return HumanReadableSize(_bytesPerSecond) + "/s"; }

    private:
        int64_t _bytesPerSecond = 0;
    };
    using ProgressCallback = std::function<void(Progress&)>;

    // Eased progress 0 → 1 over `time` seconds: 0 in the starting frame, then the cubic
    // ease-out of the elapsed share each frame, exactly 1 last, then `onDone`.
    static Routine Lerp(float time, std::function<void(float)> callback, std::function<void()> onDone = {});
    static float EaseOut(float t) { return (t - 1) * (t - 1) * (t - 1) + 1; }

    // Curve-driven interpolation: each frame (from the starting one) the elapsed share t of
    // `duration` goes through the curve and `blend`, and the result to `callback`. The first
    // value already includes the starting frame's time; the last is blend(curve(1)).
    template <class Blend, class Callback>
    static Routine lerp(Blend blend, float duration, AnimationCurve animationCurve, Callback callback,
                        std::function<void()> onDone = {}) {
        float journey = 0;
        for (;;) {
            if (journey > duration) co_return;
            journey += Time::DeltaTime();
            const float t = duration > 0 ? std::clamp(journey / duration, 0.f, 1.f) : 1.f;
            callback(blend(animationCurve.Evaluate(t)));
            if (journey >= duration) {
                if (onDone) onDone();
                co_return;
            }
            co_await NextFrame();
        }
    }

    // Along the quadratic Bézier curve from `from` to `to` with control point `curve` in
    // `time` seconds; reports `from` first and exactly `to` last.
    static Routine Bezier(Vec3 from, Vec3 to, Vec3 curve, float time, std::function<void(Vec3)> callback,
                          std::function<void()> onDone = {});

    // Waits `duration` seconds, then runs `callBack`.
    static Routine waitForAction(float duration, std::function<void()> callBack);

    // Attaches `handler`, sends `request` and waits for it to finish, whatever the outcome;
    // `progress` gets a measured record at most once per second (windows of at least 1 s).
    template <class H>
        requires std::is_base_of_v<DownloadHandler, H>
    static Routine Downloading(std::shared_ptr<H> handler, HttpRequest::Ptr request, ProgressCallback progress,
                               std::type_identity_t<std::function<void(H&)>> callback) {
        std::function<void(DownloadHandler&)> done;
        if (callback) done = [callback = std::move(callback)](DownloadHandler& h) { callback(static_cast<H&>(h)); };
        return TransferWithProgress(std::move(handler), std::move(request), std::move(progress), std::move(done));
    }

    // Frames per second of the last frame; 0 before the first frame.
    static float CurrentFramerate();

    // Stored as the integers 1 and 0 in the app's settings; none (or `defaultValue`) when
    // the key is not stored.
    static std::optional<bool> GetBoolSetting(const std::string& key);
    static bool GetBoolSetting(const std::string& key, bool defaultValue);
    static void SetBoolSetting(const std::string& key, bool value);

    // Copies on a background thread. The destination is created and must not exist; a
    // missing source or an existing destination fails the task with the file system's
    // error (std::filesystem::filesystem_error from get()). A copy that fails midway
    // removes the partial destination it created.
    static std::future<void> CopyFileAsync(std::string sourcePath, std::string destinationPath);

    // "file:///" followed by the path, each path segment percent-encoded so that blanks,
    // '#' or '?' in a folder name keep pointing at the same file.
    static std::string MakeLocalUri(std::string_view path);

private:
    static Routine TransferWithProgress(std::shared_ptr<DownloadHandler> handler, HttpRequest::Ptr request,
                                        ProgressCallback progress, std::function<void(DownloadHandler&)> callback);
};

}  // namespace lv
