#pragma once
// Product usage events. Each operation builds a named event with its parameters, adds
// "brand" and "editor", and hands it to Sink, the analytics SDK layer (no sink: the event
// is dropped). Only the sign-in event so far; the other events join it here.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

struct AnalyticsEvent {
    struct Parameter {
        std::string key;
        std::optional<std::string> text;  // a text parameter (absent: none)
        std::optional<bool> flag;         // a bool parameter
    };
    std::string name;
    std::vector<Parameter> parameters;
};

class Analytics {
public:
    // "AUTH" with "email": sign-in completed and the user record was read.
    static void OnAuth(std::string_view email);

    static inline std::function<void(const AnalyticsEvent&)> Sink;
    // True only when running as the development build (--dev).
    static inline bool Editor = false;

private:
    static void End(AnalyticsEvent event);
};

}  // namespace lv
