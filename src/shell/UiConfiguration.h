#pragma once
// The theme of one form factor (colours, text sizes, fonts), read from assets/themes/<name>.json,
// and the enumerations that index it. Elements keep an enumeration value, never a colour, so a
// brand's theme recolours them without touching their layout.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/json/Json.h"
#include "platform/ui/Text.h"

namespace lv {

namespace UiConfiguration {
enum class SizeType : int { extraLarge = 0, Large = 1, Medium = 2, Small = 3 };
enum class ColorType : int { light = 0, dark = 1, primary = 2, secondary = 3 };
enum class ImageType : int { normal = 0, selectable = 1 };
enum class FontType : int { robotoRegular = 0, robotoBold = 1 };

inline constexpr int kSizeTypes = 4, kColorTypes = 4, kFontTypes = 2;
}  // namespace UiConfiguration

// JSON form of a colour list: ["#RRGGBB", "#RRGGBBAA", ...].
struct ColorListConverter {
    static void Write(json::Value& out, const std::vector<Color>& colors);
    static bool Read(json::detail::Context& c, const json::Value& in, std::vector<Color>& colors);
};

struct UIConfig {
    std::vector<Color> Colors;      // by ColorType
    std::vector<int> TextSizes;     // by SizeType
    std::vector<FontStyle> Fonts;   // by FontType ("Regular", "Bold")

    bool operator==(const UIConfig&) const = default;
    bool Empty() const { return Colors.empty() && TextSizes.empty() && Fonts.empty(); }

    // The entry for an enumeration value, none when the theme has no such entry.
    std::optional<Color> ColorOf(UiConfiguration::ColorType t) const;
    std::optional<int> TextSizeOf(UiConfiguration::SizeType t) const;
    std::optional<FontStyle> FontOf(UiConfiguration::FontType t) const;

    // Empty when every enumeration value has an entry, else what is missing.
    std::string Missing() const;

    template <class V> void Members(V& v) {
        v("Colors", Colors, ColorListConverter{});
        v("TextSizes", TextSizes);
        v("Fonts", Fonts);
    }
};

std::span<const json::EnumName> EnumNames(FontStyle);

}  // namespace lv

LV_JSON_EXTERN(lv::UIConfig);
