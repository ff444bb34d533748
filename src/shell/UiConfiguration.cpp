/*
 * Looks up theme entries by enumeration value and converts colour lists to and from JSON hex
 * strings. The lookups share one bounds-checked helper, so a theme with short lists yields no
 * value instead of a bad read. Missing reports such gaps as text.
 */
#include "shell/UiConfiguration.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "platform/json/Json.h"

namespace lv {

namespace {
constexpr json::EnumName kFontNames[] = {{static_cast<int>(FontStyle::Regular), "Regular"},
                                         {static_cast<int>(FontStyle::Bold), "Bold"},
                                         {static_cast<int>(FontStyle::Italic), "Italic"},
                                         {static_cast<int>(FontStyle::BoldItalic), "BoldItalic"}};

// Clamps before scaling, so the result stays within 0..255 and prints as two hex digits: 0.5 gives
// 127.5, rounds to 128 and is written as 80.
int Channel(float v) { return static_cast<int>(std::lround(Clamp01(v) * 255.f)); }

// The sign is tested on the int because the cast to size_t turns a negative value into a huge
// index. With three entries, value 3 gives nullopt.
template <class T, class E> std::optional<T> At(const std::vector<T>& list, E e) {
    const auto i = static_cast<size_t>(e);
    if (static_cast<int>(e) < 0 || i >= list.size()) return std::nullopt;
    return list[i];
}
}  // namespace

std::span<const json::EnumName> EnumNames(FontStyle) { return kFontNames; }

void ColorListConverter::Write(json::Value& out, const std::vector<Color>& colors) {
    using namespace json::detail;
    SetArray(out);
    for (const Color& c : colors) {
        // Nine characters, '#' and four pairs, plus the terminating zero.
        std::array<char, 10> hex{};
        std::snprintf(hex.data(), hex.size(), "#%02X%02X%02X%02X", Channel(c.r), Channel(c.g), Channel(c.b),
                      Channel(c.a));
        SetText(Append(out), hex.data());
    }
}

bool ColorListConverter::Read(json::detail::Context& c, const json::Value& in, std::vector<Color>& colors) {
    using namespace json::detail;
    // Collected apart from the target, so a bad element fails the read and leaves the caller's
    // list as it was.
    std::vector<Color> fresh;
    const bool ok = ForEachElement(c, in, [&](const json::Value& e) {
        std::string text;
        Color color;
        if (!ReadText(c, e, text)) return false;
        if (!Color::FromHex(text.c_str(), color)) return c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        fresh.push_back(color);
        return true;
    });
    if (ok) colors = std::move(fresh);
    return ok;
}

std::optional<Color> UIConfig::ColorOf(UiConfiguration::ColorType t) const { return At(Colors, t); }
std::optional<int> UIConfig::TextSizeOf(UiConfiguration::SizeType t) const { return At(TextSizes, t); }
std::optional<FontStyle> UIConfig::FontOf(UiConfiguration::FontType t) const { return At(Fonts, t); }

std::string UIConfig::Missing() const {
    std::string why;
    // Adds a part only for a list that is too short; extra entries are accepted. Two colours and
    // one font give "4 Colors needed, 2 given; 2 Fonts needed, 1 given" if the sizes are complete.
    auto need = [&why](size_t have, int want, const char* what) {
        if (have >= static_cast<size_t>(want)) return;
        if (!why.empty()) why += "; ";
        why += std::to_string(want) + " " + what + " needed, " + std::to_string(have) + " given";
    };
    need(Colors.size(), UiConfiguration::kColorTypes, "Colors");
    need(TextSizes.size(), UiConfiguration::kSizeTypes, "TextSizes");
    need(Fonts.size(), UiConfiguration::kFontTypes, "Fonts");
    return why;
}

}  // namespace lv

LV_JSON_INSTANTIATE(lv::UIConfig);
