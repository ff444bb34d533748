#pragma once
// One custom event of the analytics SDK: a name and an ordered list of parameters, each a
// key with a text value (possibly absent) or a bool value.
#include <optional>
#include <string>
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

    // The first parameter with `key`, or null.
    const Parameter* Find(const std::string& key) const {
        for (const auto& p : parameters)
            if (p.key == key) return &p;
        return nullptr;
    }
};

}  // namespace lv
