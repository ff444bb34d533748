/*
 * Finds the font files, bakes their glyphs into one atlas at a fixed pixel height, and then
 * answers glyph and kerning lookups from the stored data. Load takes the two text faces and the
 * icons through the same steps: read the file, pack its code points, convert the results to Glyph.
 * The text faces must come first, because the icons are shifted to match the regular 'H' already
 * baked. Get and Kerning change nothing, and Shared wraps a single Load for the whole process.
 */
#include "platform/render/Font.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/engine/Log.h"
#include "platform/render/Icons.h"

namespace lv {

namespace {

// Latin-1 plus the typographic punctuation the catalogue texts use.
struct Range { uint32_t first, count; };
// Each pair is a first code point and a count, not a last code point: {32, 95} covers 32 to 126
// and {160, 96} covers 160 to 255.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2010, 0x18}, {0x2030, 1}, {0x20AC, 1}, {0x2122, 1}};

// The order must follow the FontFace values: Load stores file f in _faces[f], and lookups index
// that array by the enum.
constexpr const char* kFiles[2] = {"Roboto-Regular.ttf", "Roboto-Bold.ttf"};

// An empty file counts as a failure, so the caller does not pass an empty buffer to stb_truetype,
// which does no bounds checks.
bool ReadFile(const std::filesystem::path& p, std::vector<uint8_t>& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

// Returns the first candidate that holds the regular face. A directory from LV_FONT_DIR without
// that file falls through to the system places, while a missing bold face comes to light only in
// Load.
std::string FontAtlas::FindFontDirectory() {
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("LV_FONT_DIR"); env && *env) candidates.emplace_back(env);
    candidates.emplace_back("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF");
    candidates.emplace_back("/usr/share/fonts/truetype/roboto/hinted");
    candidates.emplace_back("/usr/share/fonts/truetype/roboto");
    for (const auto& c : candidates) {
        // With an error code, exists() reports false for a path it cannot examine instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::path(c) / kFiles[0], ec)) return c;
    }
    return {};
}

std::string FontAtlas::FindIconFont() {
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("LV_ICON_FONT"); env && *env) candidates.emplace_back(env);
    candidates.emplace_back("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
    for (const auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(c, ec)) return c;
    }
    return {};
}

namespace {

// Converts stb's box into the y-up quad. Negating the offsets also swaps their roles: yoff -46 and
// yoff2 2 become y1 = 46 and y0 = -2. The atlas box is divided by the atlas size, so x0 = 512 in a
// 2048-pixel atlas gives u0 = 0.25.
Glyph ToGlyph(const stbtt_packedchar& pc, int width, int height) {
    Glyph g;
    g.advance = pc.xadvance;
    g.visible = pc.x1 > pc.x0 && pc.y1 > pc.y0;
    // stb's offsets grow downwards; ours grow upwards from the baseline.
    g.x0 = pc.xoff;
    g.x1 = pc.xoff2;
    g.y0 = -pc.yoff2;
    g.y1 = -pc.yoff;
    g.u0 = static_cast<float>(pc.x0) / static_cast<float>(width);
    g.u1 = static_cast<float>(pc.x1) / static_cast<float>(width);
    g.v0 = static_cast<float>(pc.y0) / static_cast<float>(height);
    g.v1 = static_cast<float>(pc.y1) / static_cast<float>(height);
    return g;
}

}  // namespace

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::string& directory, std::string* why) {
    auto fail = [&](std::string reason) -> std::unique_ptr<FontAtlas> {
        if (why) *why = reason;
        Log::Error("fonts: {}", reason);
        return nullptr;
    };
    const std::string dir = directory.empty() ? FindFontDirectory() : directory;
    if (dir.empty()) return fail("Roboto not found (install fonts-roboto-unhinted or set LV_FONT_DIR)");

    auto atlas = std::make_unique<FontAtlas>();
    atlas->_width = 2048;
    atlas->_height = 1024;
    // One byte per pixel. The packing context below writes straight into this buffer, so it must
    // not be resized before stbtt_PackEnd.
    atlas->_pixels.assign(static_cast<size_t>(atlas->_width) * atlas->_height, 0);

    // Reads a face and its vertical metrics at the bake size.
    auto open = [](Face& face, const std::filesystem::path& path, std::string& reason) {
        if (!ReadFile(path, face.ttf)) {
            reason = "cannot read " + path.string();
            return false;
        }
        // stbtt_fontinfo points into face.ttf and does not copy it, so the bytes must stay
        // unchanged for as long as the info is used; Kerning still reads them after loading.
        auto info = std::make_shared<stbtt_fontinfo>();
        if (!stbtt_InitFont(info.get(), face.ttf.data(), stbtt_GetFontOffsetForIndex(face.ttf.data(), 0))) {
            reason = "not a font: " + path.string();
            return false;
        }
        // The scale maps ascent minus descent to kBakeSize. With 1900 and -500 font units it is 64
        // / 2400, about 0.0267, giving an ascent of about 50.7 pixels and a descent of about
        // -13.3.
        face.scale = stbtt_ScaleForPixelHeight(info.get(), kBakeSize);
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(info.get(), &asc, &desc, &gap);
        face.ascent = static_cast<float>(asc) * face.scale;
        face.descent = static_cast<float>(desc) * face.scale;
        face.lineGap = static_cast<float>(gap) * face.scale;
        face.info = std::move(info);
        return true;
    };

    stbtt_pack_context pack;
    // Stride 0 means tightly packed rows; the padding of 2 keeps glyphs apart, so filtered
    // sampling at one glyph's edge does not pick up its neighbour.
    if (!stbtt_PackBegin(&pack, atlas->_pixels.data(), atlas->_width, atlas->_height, 0, 2, nullptr))
        return fail("cannot start packing the glyph atlas");
    for (int f = 0; f < 2; ++f) {
        Face& face = atlas->_faces[f];
        std::string reason;
        if (!open(face, std::filesystem::path(dir) / kFiles[f], reason)) {
            // Every way out after stbtt_PackBegin has to pass through stbtt_PackEnd, which frees
            // the context's working memory.
            stbtt_PackEnd(&pack);
            return fail(reason);
        }
        auto* info = static_cast<stbtt_fontinfo*>(face.info.get());
        for (const Range& r : kRanges) {
            // The entries start zeroed, so a glyph that finds no room keeps an empty box and
            // becomes invisible with no advance.
            std::vector<stbtt_packedchar> chars(r.count);
            stbtt_pack_range range{};
            range.font_size = kBakeSize;
            range.first_unicode_codepoint_in_range = static_cast<int>(r.first);
            range.num_chars = static_cast<int>(r.count);
            range.chardata_for_range = chars.data();
            if (!stbtt_PackFontRanges(&pack, face.ttf.data(), 0, &range, 1))
                Log::Warning("fonts: some glyphs of {} did not fit the atlas", kFiles[f]);
            for (uint32_t i = 0; i < r.count; ++i) {
                const uint32_t cp = r.first + i;
                // Index 0 is the font's missing-glyph box. Leaving the code point out of the map
                // is what lets Get fall back to '?'.
                if (stbtt_FindGlyphIndex(info, static_cast<int>(cp)) == 0) continue;
                face.glyphs.emplace(cp, ToGlyph(chars[i], atlas->_width, atlas->_height));
            }
        }
    }

    // Icons: centred on the capitals of the regular face (the middle of 'H'), so an icon
    // beside a caption, or alone in a centred box, sits where the eye expects it.
    if (const std::string iconFile = FindIconFont(); iconFile.empty()) {
        Log::Warning("fonts: no icon font (install fonts-material-design-icons-iconfont); icons are not drawn");
    } else if (std::string reason; !open(atlas->_faces[kIconFace], iconFile, reason)) {
        Log::Warning("fonts: {}; icons are not drawn", reason);
        // open may have stored the file's bytes before it failed, so the face is emptied again.
        // Icons are optional, and the atlas is still returned.
        atlas->_faces[kIconFace] = Face{};
    } else {
        Face& face = atlas->_faces[kIconFace];
        auto* info = static_cast<stbtt_fontinfo*>(face.info.get());
        std::vector<int> codepoints;
        for (Icon icon : kIcons) codepoints.push_back(static_cast<int>(icon));
        std::vector<stbtt_packedchar> chars(codepoints.size());
        stbtt_pack_range range{};
        range.font_size = kBakeSize;
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = static_cast<int>(codepoints.size());
        range.chardata_for_range = chars.data();
        if (!stbtt_PackFontRanges(&pack, face.ttf.data(), 0, &range, 1))
            Log::Warning("fonts: some icons did not fit the atlas");
        const Glyph& h = atlas->Get(FontFace::Regular, 'H');
        // The face's line box is centred, not each icon's own box, so all icons move by the same
        // amount and keep their relative heights. With 'H' from 0 to 46 and icon metrics 64 and 0,
        // the shift is 23 - 32 = -9.
        const float shift = (h.y0 + h.y1) / 2 - (face.ascent + face.descent) / 2;
        for (size_t i = 0; i < codepoints.size(); ++i) {
            if (stbtt_FindGlyphIndex(info, codepoints[i]) == 0) {
                Log::Warning("fonts: the icon font has no U+{:04X}", codepoints[i]);
                continue;
            }
            Glyph g = ToGlyph(chars[i], atlas->_width, atlas->_height);
            g.y0 += shift;
            g.y1 += shift;
            face.glyphs.emplace(static_cast<uint32_t>(codepoints[i]), g);
        }
        atlas->_hasIcons = true;
    }
    stbtt_PackEnd(&pack);
    return atlas;
}

FontAtlas* FontAtlas::Shared() {
    static std::once_flag once;
    static std::unique_ptr<FontAtlas> shared;
    // A failed load counts as done too: the null result stays for the life of the process, and
    // setting LV_FONT_DIR later has no effect.
    std::call_once(once, [] { shared = Load({}); });
    return shared.get();
}

const Glyph& FontAtlas::Get(FontFace face, uint32_t codepoint) const {
    static const Glyph none{};
    // Icons are tested first so that a missing one yields the empty glyph and not '?'. That glyph
    // is static, which keeps the returned reference valid.
    if (IsIconCodePoint(codepoint)) {
        const auto& icons = _faces[kIconFace].glyphs;
        auto it = icons.find(codepoint);
        return it != icons.end() ? it->second : none;
    }
    const auto& glyphs = _faces[Index(face)].glyphs;
    if (auto it = glyphs.find(codepoint); it != glyphs.end()) return it->second;
    auto q = glyphs.find('?');
    return q != glyphs.end() ? q->second : none;
}

float FontAtlas::Kerning(FontFace face, uint32_t a, uint32_t b) const {
    if (IsIconCodePoint(a) || IsIconCodePoint(b)) return 0;
    const Face& f = _faces[Index(face)];
    if (!f.info) return 0;
    auto* info = static_cast<stbtt_fontinfo*>(f.info.get());
    // The font stores kerning in its own units; the scale brings it to atlas pixels, the unit of
    // Glyph::advance.
    return static_cast<float>(stbtt_GetCodepointKernAdvance(info, static_cast<int>(a), static_cast<int>(b))) * f.scale;
}

}  // namespace lv
