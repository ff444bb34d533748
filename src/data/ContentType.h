#pragma once
// Kind of a catalogue item. Guides are Audio records of kind Guide.
#include <span>

#include "platform/json/Record.h"

namespace lv::FbDatabase {

enum class ContentType { Video = 0, Audio = 1, Guide = 2, Interactive = 3 };

inline constexpr json::EnumName ContentTypeNames[] = {
    {0, "Video"}, {1, "Audio"}, {2, "Guide"}, {3, "Interactive"}};
constexpr std::span<const json::EnumName> EnumNames(ContentType) { return ContentTypeNames; }

}  // namespace lv::FbDatabase
