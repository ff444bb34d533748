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

namespace lv {

namespace {

// Latin-1 plus the typographic punctuation the catalogue texts use.
struct Range { uint32_t first, count; };
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2010, 0x18}, {0x2030, 1}, {0x20AC, 1}, {0x2122, 1}};

constexpr const char* kFiles[2] = {"Roboto-Regular.ttf", "Roboto-Bold.ttf"};

bool ReadFile(const std::filesystem::path& p, std::vector<uint8_t>& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

std::string FontAtlas::FindFontDirectory() {
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("LV_FONT_DIR"); env && *env) candidates.emplace_back(env);
    candidates.emplace_back("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF");
    candidates.emplace_back("/usr/share/fonts/truetype/roboto/hinted");
    candidates.emplace_back("/usr/share/fonts/truetype/roboto");
    for (const auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::path(c) / kFiles[0], ec)) return c;
    }
    return {};
}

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
    atlas->_pixels.assign(static_cast<size_t>(atlas->_width) * atlas->_height, 0);

    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, atlas->_pixels.data(), atlas->_width, atlas->_height, 0, 2, nullptr))
        return fail("cannot start packing the glyph atlas");
    for (int f = 0; f < 2; ++f) {
        Face& face = atlas->_faces[f];
        const auto path = std::filesystem::path(dir) / kFiles[f];
        if (!ReadFile(path, face.ttf)) {
            stbtt_PackEnd(&pack);
            return fail("cannot read " + path.string());
        }
        auto info = std::make_shared<stbtt_fontinfo>();
        if (!stbtt_InitFont(info.get(), face.ttf.data(), stbtt_GetFontOffsetForIndex(face.ttf.data(), 0))) {
            stbtt_PackEnd(&pack);
            return fail("not a font: " + path.string());
        }
        face.scale = stbtt_ScaleForPixelHeight(info.get(), kBakeSize);
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(info.get(), &asc, &desc, &gap);
        face.ascent = static_cast<float>(asc) * face.scale;
        face.descent = static_cast<float>(desc) * face.scale;
        face.lineGap = static_cast<float>(gap) * face.scale;

        for (const Range& r : kRanges) {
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
                if (stbtt_FindGlyphIndex(info.get(), static_cast<int>(cp)) == 0) continue;
                const stbtt_packedchar& pc = chars[i];
                Glyph g;
                g.advance = pc.xadvance;
                g.visible = pc.x1 > pc.x0 && pc.y1 > pc.y0;
                // stb's offsets grow downwards; ours grow upwards from the baseline.
                g.x0 = pc.xoff;
                g.x1 = pc.xoff2;
                g.y0 = -pc.yoff2;
                g.y1 = -pc.yoff;
                g.u0 = static_cast<float>(pc.x0) / static_cast<float>(atlas->_width);
                g.u1 = static_cast<float>(pc.x1) / static_cast<float>(atlas->_width);
                g.v0 = static_cast<float>(pc.y0) / static_cast<float>(atlas->_height);
                g.v1 = static_cast<float>(pc.y1) / static_cast<float>(atlas->_height);
                face.glyphs.emplace(cp, g);
            }
        }
        face.info = std::move(info);
    }
    stbtt_PackEnd(&pack);
    return atlas;
}

FontAtlas* FontAtlas::Shared() {
    static std::once_flag once;
    static std::unique_ptr<FontAtlas> shared;
    std::call_once(once, [] { shared = Load({}); });
    return shared.get();
}

const Glyph& FontAtlas::Get(FontFace face, uint32_t codepoint) const {
    const auto& glyphs = _faces[Index(face)].glyphs;
    if (auto it = glyphs.find(codepoint); it != glyphs.end()) return it->second;
    static const Glyph none{};
    auto q = glyphs.find('?');
    return q != glyphs.end() ? q->second : none;
}

float FontAtlas::Kerning(FontFace face, uint32_t a, uint32_t b) const {
    const Face& f = _faces[Index(face)];
    if (!f.info) return 0;
    auto* info = static_cast<stbtt_fontinfo*>(f.info.get());
    return static_cast<float>(stbtt_GetCodepointKernAdvance(info, static_cast<int>(a), static_cast<int>(b))) * f.scale;
}

}  // namespace lv
