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
//
// Reading code is costly to compile. A record used in many places declares, after its
// namespace,  LV_JSON_EXTERN(ns::Record)  in its header and  LV_JSON_INSTANTIATE(ns::Record)
// (from Json.h) in its .cpp, so Write, Read, ReadInto and Clone of it are compiled once.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lv::json {

struct EnumName {
    std::int64_t Value;
    std::string_view Name;
};

template <class T> std::string Write(const T& x);
template <class T> std::optional<T> Read(std::string_view text);
template <class T> bool ReadInto(std::string_view text, T& target);

}  // namespace lv::json

namespace lv {
template <class T> T Clone(const T& o);
}  // namespace lv

#define LV_JSON_EXTERN(T)                                                 \
    extern template std::string lv::json::Write<T>(const T&);             \
    extern template std::optional<T> lv::json::Read<T>(std::string_view); \
    extern template bool lv::json::ReadInto<T>(std::string_view, T&);     \
    extern template T lv::Clone<T>(const T&)
