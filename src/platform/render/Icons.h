#pragma once
// The icons of the UI: glyphs of the Material Icons font (Debian's
// fonts-material-design-icons-iconfont), baked into the same atlas as the text faces. A
// text draws an icon wherever it holds the icon's code point (Private Use Area), in the
// text's colour and size, so an icon is a Text whose string is IconText(Icon::Play).
// Icons sit centred on the capital letters of a line, so "icon + caption" lines up.
#include <cstdint>
#include <string>

namespace lv {

// name, code point
#define LV_ICONS(X)                   \
    X(Play, 0xe037)                   \
    X(Pause, 0xe034)                  \
    X(Replay30, 0xe05a)               \
    X(Forward30, 0xe057)              \
    X(Repeat, 0xe040)                 \
    X(Shuffle, 0xe043)                \
    X(SkipNext, 0xe044)               \
    X(SkipPrevious, 0xe045)           \
    X(Timer, 0xe425)                  \
    X(VolumeUp, 0xe050)               \
    X(VolumeOff, 0xe04f)              \
    X(Settings, 0xe8b8)               \
    X(Tune, 0xe429)                   \
    X(Logout, 0xe9ba)                 \
    X(Login, 0xea77)                  \
    X(Power, 0xe8ac)                  \
    X(Back, 0xe5c4)                   \
    X(Forward, 0xe5c8)                \
    X(ChevronLeft, 0xe5cb)            \
    X(ChevronRight, 0xe5cc)           \
    X(ExpandMore, 0xe5cf)             \
    X(ExpandLess, 0xe5ce)             \
    X(Close, 0xe5cd)                  \
    X(Check, 0xe5ca)                  \
    X(CheckCircle, 0xe86c)            \
    X(Add, 0xe145)                    \
    X(Remove, 0xe15b)                 \
    X(Filter, 0xe152)                 \
    X(Search, 0xe8b6)                 \
    X(Download, 0xf090)               \
    X(CloudDownload, 0xe2c0)          \
    X(CloudOff, 0xe2c1)               \
    X(Sync, 0xe627)                   \
    X(Refresh, 0xe5d5)                \
    X(Storage, 0xe1db)                \
    X(Delete, 0xe872)                 \
    X(Account, 0xe853)                \
    X(Person, 0xe7fd)                 \
    X(Mail, 0xe158)                   \
    X(Lock, 0xe897)                   \
    X(Music, 0xe405)                  \
    X(QueueMusic, 0xe03d)             \
    X(PlaylistAdd, 0xe03b)            \
    X(PlaylistPlay, 0xe05f)           \
    X(DragHandle, 0xe25d)             \
    X(Headphones, 0xf01f)             \
    X(Voice, 0xe91f)                  \
    X(Home, 0xe88a)                   \
    X(Landscape, 0xe3f7)              \
    X(Explore, 0xe87a)                \
    X(TouchApp, 0xe913)               \
    X(Meditation, 0xea78)             \
    X(Spa, 0xeb4c)                    \
    X(School, 0xe80c)                 \
    X(Help, 0xe8fd)                   \
    X(Info, 0xe88e)                   \
    X(Warning, 0xe001)                \
    X(View360, 0xe577)                \
    X(Theaters, 0xe8da)               \
    X(Hotel, 0xe53a)                  \
    X(Visibility, 0xe8f4)             \
    X(Image, 0xe3f4)                  \
    X(Star, 0xe838)                   \
    X(Favorite, 0xe87d)               \
    X(GridView, 0xe9b0)               \
    X(ViewList, 0xe8ef)               \
    X(Keyboard, 0xe312)               \
    X(Backspace, 0xe14a)              \
    X(KeyboardReturn, 0xe31b)         \
    X(CapsLock, 0xe318)               \
    X(SpaceBar, 0xe256)               \
    X(MoreVert, 0xe5d4)

enum class Icon : char32_t {
#define LV_ICON_ENUM(name, cp) name = cp,
    LV_ICONS(LV_ICON_ENUM)
#undef LV_ICON_ENUM
};

// Every icon, for the atlas to bake.
inline constexpr Icon kIcons[] = {
#define LV_ICON_ENTRY(name, cp) Icon::name,
    LV_ICONS(LV_ICON_ENTRY)
#undef LV_ICON_ENTRY
};

// Code points that belong to the icon font rather than the text faces.
constexpr bool IsIconCodePoint(uint32_t cp) { return cp >= 0xE000 && cp <= 0xF8FF; }

// The UTF-8 text that draws the icon.
inline std::string IconText(Icon icon) {
    const auto cp = static_cast<uint32_t>(icon);  // always three bytes: U+E000..U+F8FF
    std::string s(3, '\0');
    s[0] = static_cast<char>(0xE0 | (cp >> 12));
    s[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return s;
}

}  // namespace lv
