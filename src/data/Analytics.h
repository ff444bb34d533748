#pragma once
// Product usage events. Each operation builds a named event with its parameters, adds
// "brand" and "editor", and hands it to Sink. The app installs the analytics SDK there
// (&AnalyticsSdk::Send of platform/analytics); tests put an observer there instead. No sink:
// the event is dropped.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/AnalyticsEvent.h"
#include "platform/engine/ResetRegistry.h"

namespace lv {

namespace FbDatabase {
struct Content;
}

class Analytics {
public:
    // "AUTH" with "email": sign-in completed and the user record was read.
    static void OnAuth(std::string_view email);
    // "LOG_IN" with "email": the start scene hands over to the main scene with a user.
    static void OnLogIn(std::string_view email);
    // "GUEST_LOG_IN": the same without a user.
    static void OnGuestAccess();
    // "SCENIC_PLAY" with content parameters "video", "audio", "meditation" (the guide).
    static void OnScenicPlay(const FbDatabase::Content* video, const FbDatabase::Content* audio,
                             const FbDatabase::Content* meditation);
    // "INTERACTIVE_PLAY" with content parameters "interactive", "audio".
    static void OnInteractivePlay(const FbDatabase::Content* interactive, const FbDatabase::Content* audio);
    // "AUDIO_PLAY" with content parameter "audio".
    static void OnAudioPlay(const FbDatabase::Content* audio);

    static inline std::function<void(const AnalyticsEvent&)> Sink;
    // True only when running as the development build (--dev); the app's main sets it.
    static inline bool Editor = false;

    // A content parameter: N = the record's Id, N + "_title" = its Title; both absent
    // without a record.
    static void AddContent(AnalyticsEvent& event, const std::string& name, const FbDatabase::Content* content);

private:
    static void End(AnalyticsEvent event);
    static void ResetStatics() {
        Sink = {};
        Editor = false;
    }
    static inline const ResetRegistry::Entry _reset{&ResetStatics};
};

}  // namespace lv
