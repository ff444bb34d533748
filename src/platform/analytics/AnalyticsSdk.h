#pragma once
// Our analytics SDK: custom events are opened, given text and bool parameters and ended;
// ending queues the event. The queue is a file of JSON lines in the persistent data folder,
// appended and flushed to disk per event, so events survive a crash or a run without
// network. When an endpoint is configured, an uploader posts the queued events in batches
// (oldest first) and removes them only once the endpoint has accepted them; a failed upload
// keeps everything and is tried again later.
//
//   AnalyticsSdk::OpenEvent("AUTH").AddText("email", email).AddBool("editor", false).End();
//
// Main thread only. The upload body is {"applicationId": ID, "events": [EVENT, ...]}, each
// event {"name": N, "time": unix seconds, "parameters": [{"key": K, "text": T|null} or
// {"key": K, "bool": B}]}.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsEvent.h"

namespace lv {

class AnalyticsSdk {
public:
    struct Options {
        // Where batches are posted: https, or plain http to a loopback host only (events
        // carry e-mail addresses). Empty: events are only queued.
        std::string endpoint;
        std::string applicationId;
        // Empty: <data folder>/analytics/events.jsonl.
        std::filesystem::path queueFile;
        size_t batchSize = 50;
        // Wall-clock pause after a failed upload before the next try.
        double retrySeconds = 30;
        double requestTimeout = 30;
    };

    class CustomEvent {
    public:
        explicit CustomEvent(std::string name) { _event.name = std::move(name); }
        CustomEvent& AddText(std::string key, std::optional<std::string> value);
        CustomEvent& AddBool(std::string key, bool value);
        // Queues the event; a second call does nothing.
        void End();
        const AnalyticsEvent& Event() const { return _event; }

    private:
        AnalyticsEvent _event;
        bool _ended = false;
    };

    static CustomEvent OpenEvent(std::string name);

    // Takes effect at once; an endpoint the rules refuse is ignored with a warning (false).
    static bool Configure(Options options);
    static const Options& Current();

    // Appends the event to the queue file and starts an upload when one may run. False
    // when it could not be written (logged).
    static bool Queue(const AnalyticsEvent& event);
    // Queue, as the app's event sink: Analytics::Sink = &AnalyticsSdk::Send.
    static void Send(const AnalyticsEvent& event) { Queue(event); }
    // Starts an upload now when an endpoint is set, events are queued and none is running
    // (ignores the retry pause).
    static void Flush();
    static bool Uploading();

    // The queued events as stored, oldest first (lines that are not JSON are skipped).
    static std::vector<std::string> QueuedLines();
    static std::filesystem::path QueueFile();

    // One event as its queue line (without the line break).
    static std::string ToLine(const AnalyticsEvent& event, double unixTime);

    // Back to no endpoint and the default queue file; forgets a running upload (tests).
    static void ResetForTests();

private:
    static void MaybeUpload(bool force);
    static void EnsureTicking();
};

}  // namespace lv
