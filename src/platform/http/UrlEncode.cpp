/*
 * Percent-encodes text byte by byte for four uses, which differ in the bytes they leave raw.
 * Whatever a function does not keep goes through AppendEscaped, so UTF-8 text comes out as one %XX
 * per byte.
 */
#include "platform/http/UrlEncode.h"

namespace lv {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

// Compares ASCII ranges directly, so the result does not depend on the locale and bytes of 0x80
// and up are refused.
bool IsAlnum(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The high half of the byte picks the first digit and the low half the second: 0x2F gives %2F. The
// unsigned type keeps the index within 0..15 for bytes above 0x7F.
void AppendEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

void AppendFormValue(std::string& out, std::string_view text) {
    for (unsigned char c : text) {
        if (IsAlnum(c) || c == '*' || c == '-' || c == '.' || c == '_') out += static_cast<char>(c);
        else if (c == ' ') out += '+';
        else AppendEscaped(out, c);
    }
}
}  // namespace

std::string EscapeUrlComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (IsAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
        else AppendEscaped(out, c);
    }
    return out;
}

std::string FileUrl(std::string_view path) {
    std::string out = "file://";
    if (!path.starts_with('/')) out += '/';
    for (unsigned char c : path) {
        if (IsAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') out += static_cast<char>(c);
        else AppendEscaped(out, c);
    }
    return out;
}

std::string EscapeIllegalUrlBytes(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7F || std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos)
            AppendEscaped(out, c);
        else out += static_cast<char>(c);
    }
    return out;
}

std::string FormUrlEncode(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Every field adds at least '=', so an empty output means the first field. {"a", "x y"},
        // {"b", "1+1"} gives a=x+y&b=1%2B1.
        if (!out.empty()) out += '&';
        AppendFormValue(out, name);
        out += '=';
        AppendFormValue(out, value);
    }
    return out;
}

}  // namespace lv
