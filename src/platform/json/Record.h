#pragma once
// What a record needs to take part in the JSON form, without pulling in any JSON library.
//
// A record lists its members once, in a template that the reader and writer both walk:
//
//     struct TagMeta {
//         std::optional<std::string> IconUrl;
//         float Order = 0;
//         template <class V> void Members(V& v) { v("IconUrl", IconUrl); v("Order", Order); }
//     };
//
// The first argument is the JSON key (a string literal), the second the member. A third
// argument names a converter for that one member (see CustomDictionaryConverter in Json.h).
// A derived record calls its base's Members first.
//
// An enumeration accepts its value names on reading when its namespace declares
//     constexpr std::span<const lv::json::EnumName> EnumNames(MyEnum);
#include <cstdint>
#include <span>
#include <string_view>

namespace lv::json {

struct EnumName {
    std::int64_t Value;
    std::string_view Name;
};

}  // namespace lv::json
