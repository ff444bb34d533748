#pragma once
// Reading and writing records in their JSON form (see Record.h for how a record declares its
// members). The rules every record follows:
//  - a record is a JSON object with one key per member; every member is written, absent
//    (std::nullopt) texts, lists, maps and records as null;
//  - on reading, a key feeds the member of exactly its name, else the member whose name
//    matches it ignoring case; a key spelt exactly wins over one that only matches ignoring
//    case; unknown keys are ignored; a missing key leaves the member at its initial value;
//  - numbers, bool and text as JSON has them; lists as arrays; maps keyed by text as objects
//    in their own order; enumerations are written as integers, read from integers or names;
//  - malformed JSON or a value of the wrong type never throws: the read gives none (or false)
//    and logs a warning that names the failing path (never the values read).
// Only the forward declarations of nlohmann-json are included here, so this header stays cheap.
#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/Record.h"

namespace lv::json {

// The document type. Its objects keep the order of their keys, so maps keep file order.
using Value = nlohmann::ordered_json;

namespace detail {

// Building values (Json.cpp).
void SetNull(Value& v);
void SetBool(Value& v, bool b);
void SetInt(Value& v, std::int64_t i);
void SetUnsigned(Value& v, std::uint64_t u);
void SetNumber(Value& v, double d);
void SetFloat(Value& v, float f);  // written as the shortest text that reads back as f
void SetText(Value& v, std::string_view s);
void SetObject(Value& v);
void SetArray(Value& v);
Value& AddMember(Value& object, std::string_view key);
Value& Append(Value& array);

// Looking at values.
enum class Kind { Null, Bool, Integer, Unsigned, Float, Text, Array, Object, Other };
Kind KindOf(const Value& v);
std::size_t Size(const Value& v);  // elements of an array or members of an object
const Value& ElementAt(const Value& array, std::size_t i);
std::string_view KeyAt(const Value& object, std::size_t i);
const Value& MemberAt(const Value& object, std::size_t i);

// Where a read is and why it failed.
class Context {
public:
    bool Fail(std::string_view why);  // keeps the first failure; always false
    void Push(std::string_view key);
    void Push(std::size_t index);
    void Pop();
    bool Enter();  // false (and failed) when nesting is too deep for a sane document
    void Leave() { --_depth; }
    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }
    void Report() const;  // logs the failure as a warning

private:
    struct Step {
        std::string_view key;
        std::size_t index;
        bool isIndex;
    };
    std::vector<Step> _path;
    std::string _error;
    int _depth = 0;
};

class Nest {
public:
    explicit Nest(Context& c) : _c(c), _ok(c.Enter()) {}
    ~Nest() { _c.Leave(); }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
    explicit operator bool() const { return _ok; }

private:
    Context& _c;
    bool _ok;
};

bool ReadBool(Context& c, const Value& v, bool& out);
bool ReadSigned(Context& c, const Value& v, std::int64_t min, std::int64_t max, std::int64_t& out);
bool ReadUnsigned(Context& c, const Value& v, std::uint64_t max, std::uint64_t& out);
bool ReadNumber(Context& c, const Value& v, double& out);
bool ReadFloat(Context& c, const Value& v, float& out);
bool ReadText(Context& c, const Value& v, std::string& out);
bool ReadEnum(Context& c, const Value& v, std::span<const EnumName> names, std::int64_t min,
              std::int64_t max, std::int64_t& out);
bool ExpectObject(Context& c, const Value& v);
bool ExpectArray(Context& c, const Value& v);

// For each member name, the value of the key that feeds it, or null when no key does.
void MatchMembers(const Value& object, std::span<const std::string_view> names,
                  std::span<const Value*> found);

// Owns one document (Value is incomplete in this header).
class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    Value& Root() { return *_root; }
    bool Parse(std::string_view text);  // logs a warning when the text is not JSON
    std::string Dump() const;

private:
    Value* _root;
};

void Convert(const Value& from, nlohmann::json& to);
void Convert(const nlohmann::json& from, Value& to);

template <class T> struct IsOptionalT : std::false_type {};
template <class T> struct IsOptionalT<std::optional<T>> : std::true_type {};
template <class T> inline constexpr bool IsOptional = IsOptionalT<T>::value;

// Accepts any member; only used to ask whether a type declares Members.
struct AnyVisitor {
    template <class M> void operator()(std::string_view, M&);
    template <class M, class C> void operator()(std::string_view, M&, C);
};

template <class T>
concept Record = std::is_class_v<T> && requires(T& t, AnyVisitor& v) { t.Members(v); };

template <class T>
concept TextKeyedMap = requires(T& m, typename T::key_type k, typename T::mapped_type v) {
    requires std::same_as<typename T::key_type, std::string>;
    m.insert_or_assign(std::move(k), std::move(v));
    m.begin();
};

template <class T>
concept Sequence = requires(T& s, typename T::value_type e) {
    s.push_back(std::move(e));
    s.begin();
};

template <class T> std::span<const EnumName> NamesOf() {
    if constexpr (requires(T e) { EnumNames(e); }) return EnumNames(T{});
    else return {};
}

template <class T> inline constexpr bool NoJsonForm = false;

// Calls read(element) for each element of an array, in order, until one fails.
template <class F> bool ForEachElement(Context& c, const Value& in, F&& read) {
    Nest nest(c);
    if (!nest || !ExpectArray(c, in)) return false;
    const std::size_t n = Size(in);
    for (std::size_t i = 0; i < n; ++i) {
        c.Push(i);
        const bool ok = read(ElementAt(in, i));
        c.Pop();
        if (!ok) return false;
    }
    return true;
}

template <class T> void WriteValue(Value& out, const T& x);
template <class T> bool ReadValue(Context& c, const Value& in, T& x);

struct Writer {
    Value& out;
    template <class M> void operator()(std::string_view key, const M& m) {
        WriteValue(AddMember(out, key), m);
    }
    template <class M, class C> void operator()(std::string_view key, const M& m, C) {
        C::Write(AddMember(out, key), m);
    }
};

struct NameCollector {
    std::vector<std::string_view> names;
    template <class M> void operator()(std::string_view key, M&) { names.push_back(key); }
    template <class M, class C> void operator()(std::string_view key, M&, C) { names.push_back(key); }
};

struct MemberReader {
    Context& c;
    std::span<const Value*> found;
    std::size_t next = 0;
    bool ok = true;

    template <class M, class Read> void Take(std::string_view key, M& m, Read read) {
        const Value* v = found[next++];
        if (!ok || !v) return;
        c.Push(key);
        M fresh{};  // a nested value starts from its own initial state, never merged into the old
        ok = read(*v, fresh);
        c.Pop();
        if (ok) m = std::move(fresh);
    }
    template <class M> void operator()(std::string_view key, M& m) {
        Take(key, m, [this](const Value& v, M& into) { return ReadValue(c, v, into); });
    }
    template <class M, class C> void operator()(std::string_view key, M& m, C) {
        Take(key, m, [this](const Value& v, M& into) { return C::Read(c, v, into); });
    }
};

template <class T> void WriteValue(Value& out, const T& x) {
    if constexpr (std::is_same_v<T, bool>) {
        SetBool(out, x);
    } else if constexpr (std::is_enum_v<T>) {
        SetInt(out, static_cast<std::int64_t>(x));
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>) SetInt(out, x);
        else SetUnsigned(out, x);
    } else if constexpr (std::is_same_v<T, float>) {
        SetFloat(out, x);
    } else if constexpr (std::is_floating_point_v<T>) {
        SetNumber(out, static_cast<double>(x));
    } else if constexpr (std::is_same_v<T, std::string>) {
        SetText(out, x);
    } else if constexpr (IsOptional<T>) {
        if (x) WriteValue(out, *x);
        else SetNull(out);
    } else if constexpr (Record<T>) {
        SetObject(out);
        Writer w{out};
        const_cast<T&>(x).Members(w);  // the writer only reads the members
    } else if constexpr (TextKeyedMap<T>) {
        SetObject(out);
        for (const auto& [k, v] : x) WriteValue(AddMember(out, k), v);
    } else if constexpr (Sequence<T>) {
        SetArray(out);
        for (const auto& e : x) WriteValue(Append(out), static_cast<const typename T::value_type&>(e));
    } else {
        static_assert(NoJsonForm<T>, "this type has no JSON form");
    }
}

template <class T> bool ReadValue(Context& c, const Value& in, T& x) {
    if constexpr (std::is_same_v<T, bool>) {
        return ReadBool(c, in, x);
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        static_assert(sizeof(U) < 8 || std::is_signed_v<U>, "64-bit unsigned enumerations are not supported");
        std::int64_t v = 0;
        if (!ReadEnum(c, in, NamesOf<T>(), std::numeric_limits<U>::min(), std::numeric_limits<U>::max(), v))
            return false;
        x = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>) {
            std::int64_t v = 0;
            if (!ReadSigned(c, in, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v)) return false;
            x = static_cast<T>(v);
        } else {
            std::uint64_t v = 0;
            if (!ReadUnsigned(c, in, std::numeric_limits<T>::max(), v)) return false;
            x = static_cast<T>(v);
        }
        return true;
    } else if constexpr (std::is_same_v<T, float>) {
        return ReadFloat(c, in, x);
    } else if constexpr (std::is_same_v<T, double>) {
        return ReadNumber(c, in, x);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ReadText(c, in, x);
    } else if constexpr (IsOptional<T>) {
        if (KindOf(in) == Kind::Null) {
            x.reset();
            return true;
        }
        typename T::value_type v{};
        if (!ReadValue(c, in, v)) return false;
        x = std::move(v);
        return true;
    } else if constexpr (Record<T>) {
        Nest nest(c);
        if (!nest || !ExpectObject(c, in)) return false;
        NameCollector names;
        x.Members(names);
        std::vector<const Value*> found(names.names.size(), nullptr);
        MatchMembers(in, names.names, found);
        MemberReader reader{c, found};
        x.Members(reader);
        return reader.ok;
    } else if constexpr (TextKeyedMap<T>) {
        Nest nest(c);
        if (!nest || !ExpectObject(c, in)) return false;
        T fresh{};
        const std::size_t n = Size(in);
        for (std::size_t i = 0; i < n; ++i) {
            const std::string_view key = KeyAt(in, i);
            typename T::mapped_type v{};
            c.Push(key);
            const bool ok = ReadValue(c, MemberAt(in, i), v);
            c.Pop();
            if (!ok) return false;
            fresh.insert_or_assign(std::string(key), std::move(v));
        }
        x = std::move(fresh);
        return true;
    } else if constexpr (Sequence<T>) {
        T fresh{};
        const bool ok = ForEachElement(c, in, [&](const Value& e) {
            typename T::value_type v{};
            if (!ReadValue(c, e, v)) return false;
            fresh.push_back(std::move(v));
            return true;
        });
        if (ok) x = std::move(fresh);
        return ok;
    } else {
        static_assert(NoJsonForm<T>, "this type has no JSON form");
        return false;
    }
}

template <class T> std::optional<T> ReadTop(const Value& in) {
    if (KindOf(in) == Kind::Null) return std::nullopt;
    T x{};
    Context c;
    if (!ReadValue(c, in, x)) {
        c.Report();
        return std::nullopt;
    }
    return x;
}

template <class T> bool ReadTopInto(const Value& in, T& target) {
    if (KindOf(in) == Kind::Null) return false;
    T x = target;  // the target changes only when the whole read succeeds
    Context c;
    if (!ReadValue(c, in, x)) {
        c.Report();
        return false;
    }
    target = std::move(x);
    return true;
}

}  // namespace detail

// The JSON text of x (compact).
template <class T> std::string Write(const T& x) {
    detail::Document d;
    detail::WriteValue(d.Root(), x);
    return d.Dump();
}

// A fresh T read from text; none when the text is not JSON, is null, or does not fit T.
template <class T> std::optional<T> Read(std::string_view text) {
    detail::Document d;
    if (!d.Parse(text)) return std::nullopt;
    return detail::ReadTop<T>(d.Root());
}

// Reads text over target (keys that are missing leave its members as they are). On failure,
// or when the text is null, target is unchanged and the answer is false.
template <class T> bool ReadInto(std::string_view text, T& target) {
    detail::Document d;
    if (!d.Parse(text)) return false;
    return detail::ReadTopInto(d.Root(), target);
}

// The same, to and from document values. Both nlohmann::ordered_json (Value) and
// nlohmann::json are accepted; the former keeps the order of map entries.
template <class T> void ToJson(const T& x, Value& out) { detail::WriteValue(out, x); }
template <class T> void ToJson(const T& x, nlohmann::json& out) {
    detail::Document d;
    detail::WriteValue(d.Root(), x);
    detail::Convert(d.Root(), out);
}
template <class T> std::optional<T> FromJson(const Value& in) { return detail::ReadTop<T>(in); }
template <class T> std::optional<T> FromJson(const nlohmann::json& in) {
    detail::Document d;
    detail::Convert(in, d.Root());
    return detail::ReadTop<T>(d.Root());
}
template <class T> bool FromJsonInto(const Value& in, T& target) { return detail::ReadTopInto(in, target); }

}  // namespace lv::json

namespace lv {

// JSON form of a map whose keys are records: an array of {"Key": key, "Value": value} objects
// in map order. Two entries with equal keys make the read fail. Declared per member:
//     v("Contents", Contents, CustomDictionaryConverter{});
// The map needs emplace(key, value) answering {iterator, inserted}, as std::map does.
struct CustomDictionaryConverter {
    template <class M> static void Write(json::Value& out, const M& map) {
        using namespace json::detail;
        if constexpr (IsOptional<M>) {
            if (!map) return SetNull(out);
            return Write(out, *map);
        } else {
            SetArray(out);
            for (const auto& [k, v] : map) {
                json::Value& entry = Append(out);
                SetObject(entry);
                WriteValue(AddMember(entry, "Key"), k);
                WriteValue(AddMember(entry, "Value"), v);
            }
        }
    }

    template <class M> static bool Read(json::detail::Context& c, const json::Value& in, M& map) {
        using namespace json::detail;
        if constexpr (IsOptional<M>) {
            if (KindOf(in) == Kind::Null) {
                map.reset();
                return true;
            }
            typename M::value_type inner{};
            if (!Read(c, in, inner)) return false;
            map = std::move(inner);
            return true;
        } else {
            M fresh{};
            if (!ForEachElement(c, in, [&](const json::Value& e) { return ReadEntry(c, e, fresh); }))
                return false;
            map = std::move(fresh);
            return true;
        }
    }

private:
    template <class M> static bool ReadEntry(json::detail::Context& c, const json::Value& in, M& map) {
        using namespace json::detail;
        if (!ExpectObject(c, in)) return false;
        static constexpr std::string_view names[] = {"Key", "Value"};
        const json::Value* found[2] = {nullptr, nullptr};
        MatchMembers(in, names, found);
        if (!found[0]) return c.Fail("entry without \"Key\"");
        if (!found[1]) return c.Fail("entry without \"Value\"");
        typename M::key_type key{};
        typename M::mapped_type value{};
        c.Push("Key");
        bool ok = ReadValue(c, *found[0], key);
        c.Pop();
        if (!ok) return false;
        c.Push("Value");
        ok = ReadValue(c, *found[1], value);
        c.Pop();
        if (!ok) return false;
        if (!map.emplace(std::move(key), std::move(value)).second)
            return c.Fail("two entries with equal keys");
        return true;
    }
};

// Deep copy through the JSON form: only what the JSON form carries is copied.
template <class T> T Clone(const T& o) {
    json::detail::Document d;
    json::detail::WriteValue(d.Root(), o);
    T copy{};
    json::detail::Context c;
    if (json::detail::ReadValue(c, d.Root(), copy)) return copy;
    // Only numbers that JSON cannot hold (NaN, infinities) get here; a plain copy is as deep.
    c.Report();
    return o;
}

}  // namespace lv

#define LV_JSON_INSTANTIATE(T)                                     \
    template std::string lv::json::Write<T>(const T&);             \
    template std::optional<T> lv::json::Read<T>(std::string_view); \
    template bool lv::json::ReadInto<T>(std::string_view, T&);     \
    template T lv::Clone<T>(const T&)
