#pragma once
// Roboto Regular and Bold, and the icons of Icons.h from the Material Icons font, baked into
// one 8-bit coverage atlas (stb_truetype). The metrics are plain CPU data, so text layout can
// be computed and tested without a GL context.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace lv {

enum class FontFace : uint8_t { Regular = 0, Bold = 1 };

struct Glyph {
    // Quad relative to the pen on the baseline, in atlas pixels (y up), and its atlas box.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v0 is the top edge
    float advance = 0;
    bool visible = false;  // false for spaces
};

class FontAtlas {
public:
    // Pixel height at which the glyphs are baked; layout scales by size / BakeSize.
    static constexpr float kBakeSize = 64.f;

    // Loads both faces from `directory` (empty: the usual install places, LV_FONT_DIR
    // first). Null with a reason when a face cannot be read or packed.
    static std::unique_ptr<FontAtlas> Load(const std::string& directory, std::string* why = nullptr);
    // The shared atlas of the process, loaded on first use (null if the fonts are missing).
    static FontAtlas* Shared();

    // The glyph for a code point; characters the font lacks fall back to '?'. Icon code
    // points (Icons.h) come from the icon face whatever `face` says; an icon that was not
    // baked draws nothing.
    const Glyph& Get(FontFace face, uint32_t codepoint) const;
    // False when the icon font was not found (icons then draw nothing).
    bool HasIcons() const { return _hasIcons; }
    float Kerning(FontFace face, uint32_t a, uint32_t b) const;  // atlas pixels
    float Ascent(FontFace face) const { return _faces[Index(face)].ascent; }
    float Descent(FontFace face) const { return _faces[Index(face)].descent; }  // negative
    float LineHeight(FontFace face) const {
        const auto& f = _faces[Index(face)];
        return f.ascent - f.descent + f.lineGap;
    }

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<uint8_t>& Pixels() const { return _pixels; }

    static std::string FindFontDirectory();
    // The icon font file (LV_ICON_FONT first), empty when none is installed.
    static std::string FindIconFont();

private:
    struct Face {
        std::vector<uint8_t> ttf;
        std::unordered_map<uint32_t, Glyph> glyphs;
        float ascent = 0, descent = 0, lineGap = 0, scale = 0;
        std::shared_ptr<void> info;  // stbtt_fontinfo
    };
    static int Index(FontFace f) { return static_cast<int>(f); }
    static constexpr int kIconFace = 2;
    Face _faces[3];
    bool _hasIcons = false;
    int _width = 0, _height = 0;
    std::vector<uint8_t> _pixels;
};

}  // namespace lv
