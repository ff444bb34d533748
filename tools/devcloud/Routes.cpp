/*
 * Turns raw request text into the values the routes decide on: decoded strings, name and value
 * fields, and database addresses. Splitting comes first and PercentDecode second, for forms at '&'
 * and '=' and for paths at '/', so an escaped separator is data and splits nothing. Bad input is
 * reported through the result, as an empty optional, a skipped pair, an empty map or
 * TargetKind::Invalid.
 */
#include "devcloud/Routes.h"

#include "devcloud/TreeStore.h"

namespace lv::devcloud {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both hex digits must exist: in "a%4" the '%' is at 1 and 1 + 2 reaches the size 3,
            // so the text is refused.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::map<std::string, std::string> ParseUrlEncoded(std::string_view text) {
    std::map<std::string, std::string> out;
    while (!text.empty()) {
        const auto amp = text.find('&');
        const auto pair = text.substr(0, amp);
        // The rest is cut off before the empty check, so the continue for "a=1&&b=2" still moves
        // on.
        text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
        if (pair.empty()) continue;
        const auto eq = pair.find('=');
        const auto name = PercentDecode(pair.substr(0, eq), true);
        const auto value = PercentDecode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1), true);
        if (name && value) out.emplace(*name, *value);
    }
    return out;
}

std::map<std::string, std::string> RequestFields(std::string_view contentType, std::string_view body) {
    // Compares only the first 16 characters, so "application/json; charset=utf-8" counts as JSON
    // too.
    if (contentType.substr(0, 16) != "application/json") return ParseUrlEncoded(body);
    std::map<std::string, std::string> out;
    nlohmann::json doc;
    try {
        doc = ParseValue(body);
    } catch (const InvalidData&) {
        return out;
    }
    if (!doc.is_object()) return out;
    // Never a dump of what the client sent: a nested value is not a field.
    for (const auto& [name, value] : doc.items())
        if (value.is_string()) out[name] = value.get<std::string>();
    return out;
}

TargetKind ParseDbTarget(std::string_view path, DbTarget& target) {
    constexpr std::string_view suffix = ".json";
    if (path.empty() || path.front() != '/' || path.size() < suffix.size() ||
        path.substr(path.size() - suffix.size()) != suffix)
        return TargetKind::NotDatabase;
    path.remove_suffix(suffix.size());

    std::vector<std::string> segments;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto raw = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (raw.empty()) continue;  // "a//b" and the trailing "/" name no node
        auto decoded = PercentDecode(raw, false);
        if (!decoded) return TargetKind::Invalid;
        segments.push_back(std::move(*decoded));
    }
    if (segments.empty() || !IsValidProjectId(segments.front())) return TargetKind::Invalid;
    // The project is not a tree level, so it is left out of the depth count.
    if (segments.size() - 1 > kMaxTreeDepth) return TargetKind::Invalid;
    for (std::size_t i = 1; i < segments.size(); ++i)
        if (!IsValidKey(segments[i])) return TargetKind::Invalid;
    // The target is written only once all checks have passed; with another result the caller's
    // value is unchanged.
    target.project = std::move(segments.front());
    target.keys.assign(std::make_move_iterator(segments.begin() + 1), std::make_move_iterator(segments.end()));
    return TargetKind::Database;
}

}  // namespace lv::devcloud
