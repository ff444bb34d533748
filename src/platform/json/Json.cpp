/*
 * Turns JSON text into a tree of Values and back, and supplies the small steps that typed readers
 * and writers are made of. Document owns the tree: Parse fills it through Builder and Dump writes
 * it out. The Set functions, AddMember and Append build a tree. The Read functions check kind and
 * range; on a mismatch they return false through Context::Fail and leave their output argument
 * untouched. Context keeps the path to the value being read, which callers maintain with Push and
 * Pop, so the first error can say where it happened.
 */
#include "platform/json/Json.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"

namespace lv::json::detail {

namespace {

// Nesting beyond this is not a document of ours; stop before the stack does.
constexpr int MaxDepth = 200;

// Folds A-Z only, so other bytes, those of UTF-8 letters included, must match exactly. Works on
// copies of the bytes and allocates nothing.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Names the kind and never the content, so a value from the document does not end up in an error
// message.
std::string_view KindName(const Value& v) {
    switch (KindOf(v)) {
        case Kind::Null: return "null";
        case Kind::Bool: return "true/false";
        case Kind::Integer:
        case Kind::Unsigned:
        case Kind::Float: return "a number";
        case Kind::Text: return "text";
        case Kind::Array: return "an array";
        case Kind::Object: return "an object";
        case Kind::Other: break;
    }
    return "an unexpected value";
}

// Returns false like Fail, so a reader can report and leave in one statement.
bool WrongType(Context& c, const Value& v, std::string_view expected) {
    return c.Fail(fmt::format("expected {}, found {}", expected, KindName(v)));
}

// Builds a document in linear time: the ordered map's own insertion searches the keys
// before it, which makes a large object quadratic. A repeated key is kept; readers let the
// last one win.
class Builder {
public:
    using Json = Value;
    explicit Builder(Value& root) : _root(root) {}

    bool null() { return Put(nullptr) != nullptr; }
    bool boolean(bool b) { return Put(b) != nullptr; }
    bool number_integer(Value::number_integer_t i) { return Put(i) != nullptr; }
    bool number_unsigned(Value::number_unsigned_t u) { return Put(u) != nullptr; }
    bool number_float(Value::number_float_t d, const Value::string_t&) { return Put(d) != nullptr; }
    bool string(Value::string_t& s) { return Put(std::move(s)) != nullptr; }
    // JSON text has no binary values; false would stop the parse.
    bool binary(Value::binary_t&) { return false; }
    bool start_object(std::size_t) {
        // The new container is placed in its parent first and the stack then points at it there,
        // so its children are written straight into the final tree.
        _stack.push_back(Put(Value::object()));
        return true;
    }
    bool key(Value::string_t& k) {
        // Goes to the vector beneath the ordered map, past its search for an equal key. The null
        // stands in until the value arrives.
        auto& entries = static_cast<Value::object_t::Container&>(_stack.back()->get_ref<Value::object_t&>());
        entries.emplace_back(std::move(k), nullptr);
        // Valid until the next key is added to this object, which may move the entries. The parser
        // delivers a key's value right after the key, so Put uses the slot in time.
        _slot = &entries.back().second;
        return true;
    }
    bool end_object() {
        _stack.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        _stack.push_back(Put(Value::array()));
        return true;
    }
    bool end_array() {
        _stack.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        // Remembered for the log line in Parse; returning false ends the parse.
        _errorAt = position;
        return false;
    }
    std::size_t ErrorAt() const { return _errorAt; }

private:
    // Stores a value where the parser stands: as the root when no container is open, at the end of
    // an open array, or in the slot of the latest key. Returns its address, which start_object and
    // start_array push.
    template <class T> Value* Put(T&& v) {
        if (_stack.empty()) {
            _root = Value(std::forward<T>(v));
            return &_root;
        }
        Value& top = *_stack.back();
        if (top.is_array()) {
            auto& items = top.get_ref<Value::array_t&>();
            items.emplace_back(std::forward<T>(v));
            return &items.back();
        }
        *_slot = Value(std::forward<T>(v));
        return _slot;
    }

    Value& _root;
    // The open containers, outermost first. The pointers stay valid because a parent gains no
    // further element until its open child has been closed and popped.
    std::vector<Value*> _stack;
    Value* _slot = nullptr;
    std::size_t _errorAt = 0;
};

}  // namespace

void SetNull(Value& v) { v = nullptr; }
void SetBool(Value& v, bool b) { v = b; }
void SetInt(Value& v, std::int64_t i) { v = i; }
void SetUnsigned(Value& v, std::uint64_t u) { v = u; }
void SetNumber(Value& v, double d) {
    if (std::isfinite(d)) v = d;
    else v = nullptr;  // JSON has no NaN or infinity
}
void SetFloat(Value& v, float f) {
    if (!std::isfinite(f)) return SetNull(v);
    // 0.1f widened is 0.100000001490116...; write the float's own shortest text instead.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    // The shortest text for 0.1f is "0.1", which reads back as the double 0.1. Should the
    // conversion fail, d keeps the widened value.
    if (ec == std::errc()) std::from_chars(buf, end, d);
    v = d;
}
void SetText(Value& v, std::string_view s) { v = std::string(s); }
void SetObject(Value& v) { v = Value::object(); }
void SetArray(Value& v) { v = Value::array(); }
// The object must already be one (see SetObject). The returned reference holds until the next
// member is added, so fill in a member before adding another.
Value& AddMember(Value& object, std::string_view key) {
    // Writers never repeat a key, so skip the ordered map's linear search for one.
    auto& entries = static_cast<Value::object_t::Container&>(object.get_ref<Value::object_t&>());
    entries.emplace_back(std::string(key), nullptr);
    return entries.back().second;
}
// As with AddMember, the next Append to the same array may move the elements and invalidate the
// reference.
Value& Append(Value& array) {
    array.push_back(nullptr);
    return array.back();
}

Kind KindOf(const Value& v) {
    switch (v.type()) {
        case Value::value_t::null: return Kind::Null;
        case Value::value_t::boolean: return Kind::Bool;
        case Value::value_t::number_integer: return Kind::Integer;
        case Value::value_t::number_unsigned: return Kind::Unsigned;
        case Value::value_t::number_float: return Kind::Float;
        case Value::value_t::string: return Kind::Text;
        case Value::value_t::array: return Kind::Array;
        case Value::value_t::object: return Kind::Object;
        default: return Kind::Other;
    }
}

// Text, numbers and null count as 0, so a loop over the children of a scalar simply does not run.
std::size_t Size(const Value& v) { return v.is_array() || v.is_object() ? v.size() : 0; }
// The index is not checked: it must be below Size. The same holds for KeyAt and MemberAt, which
// count members in document order, repeated keys included.
const Value& ElementAt(const Value& array, std::size_t i) {
    return array.get_ref<const Value::array_t&>()[i];
}
std::string_view KeyAt(const Value& object, std::size_t i) {
    return (object.get_ref<const Value::object_t&>().begin() + static_cast<std::ptrdiff_t>(i))->first;
}
const Value& MemberAt(const Value& object, std::size_t i) {
    return (object.get_ref<const Value::object_t&>().begin() + static_cast<std::ptrdiff_t>(i))->second;
}

// Only the first failure is recorded, since callers further up may fail again as a result of it.
// The path is added at that moment, before the Pops undo it, giving for example "expected text,
// found a number at $.items[2].name".
bool Context::Fail(std::string_view why) {
    if (_error.empty()) {
        _error = why.empty() ? std::string("invalid value") : std::string(why);
        _error += " at $";
        // A hostile nesting would make the path as long as the document; keep its end.
        constexpr std::size_t MaxSteps = 12;
        // With 15 steps the first 3 are skipped and the text starts "$...", followed by the last
        // 12.
        const std::size_t skip = _path.size() > MaxSteps ? _path.size() - MaxSteps : 0;
        if (skip) _error += "...";
        for (const Step& s : std::span(_path).subspan(skip)) {
            if (s.isIndex) _error += fmt::format("[{}]", s.index);
            else _error += fmt::format(".{}", s.key);
        }
    }
    return false;
}
void Context::Push(std::string_view key) { _path.push_back({key, 0, false}); }
void Context::Push(std::size_t index) { _path.push_back({{}, index, true}); }
void Context::Pop() {
    if (!_path.empty()) _path.pop_back();
}
// Parse does not limit nesting; the limit takes effect here, as a reader goes down level by level.
bool Context::Enter() {
    if (++_depth > MaxDepth) return Fail("nested too deeply");
    return true;
}
void Context::Report() const { Log::Warning("JSON: cannot read the document: {}", _error); }

bool ReadBool(Context& c, const Value& v, bool& out) {
    if (!v.is_boolean()) return WrongType(c, v, "true/false");
    out = v.get<bool>();
    return true;
}

// Accepts any number form that holds a whole value. The parser marks 5 as unsigned and -5 as
// signed, so both kinds turn up for an ordinary signed field.
bool ReadSigned(Context& c, const Value& v, std::int64_t min, std::int64_t max, std::int64_t& out) {
    switch (KindOf(v)) {
        case Kind::Integer: {
            const auto i = v.get<std::int64_t>();
            if (i < min || i > max) return c.Fail("integer out of range");
            out = i;
            return true;
        }
        case Kind::Unsigned: {
            const auto u = v.get<std::uint64_t>();
            // Compared as unsigned, because a value above the int64 range would turn negative if
            // cast first.
            if (u > static_cast<std::uint64_t>(max)) return c.Fail("integer out of range");
            out = static_cast<std::int64_t>(u);
            return true;
        }
        case Kind::Float: {
            // Writers that keep every number as a double give 246.0 for 246.
            const double d = v.get<double>();
            if (!std::isfinite(d) || d != std::trunc(d)) return c.Fail("expected an integer, found a fraction");
            // The upper bound is 2^63, which a double holds exactly; the largest int64 would round
            // up to it and let 2^63 through. Checked before the cast, which is undefined for a
            // double outside the int64 range.
            if (d < static_cast<double>(min) || d >= -static_cast<double>(std::numeric_limits<std::int64_t>::min()) ||
                static_cast<std::int64_t>(d) > max)
                return c.Fail("integer out of range");
            out = static_cast<std::int64_t>(d);
            return true;
        }
        default: return WrongType(c, v, "an integer");
    }
}

bool ReadUnsigned(Context& c, const Value& v, std::uint64_t max, std::uint64_t& out) {
    switch (KindOf(v)) {
        case Kind::Integer: {
            const auto i = v.get<std::int64_t>();
            // The sign is tested first, as -1 cast to unsigned would become the largest value.
            if (i < 0 || static_cast<std::uint64_t>(i) > max) return c.Fail("integer out of range");
            out = static_cast<std::uint64_t>(i);
            return true;
        }
        case Kind::Unsigned: {
            const auto u = v.get<std::uint64_t>();
            if (u > max) return c.Fail("integer out of range");
            out = u;
            return true;
        }
        case Kind::Float: {
            const double d = v.get<double>();
            if (!std::isfinite(d) || d != std::trunc(d)) return c.Fail("expected an integer, found a fraction");
            // The constant is 2^64, the first double too large for the type. As in ReadSigned, the
            // bound has to be checked before the cast.
            if (d < 0 || d >= 18446744073709551616.0 || static_cast<std::uint64_t>(d) > max)
                return c.Fail("integer out of range");
            out = static_cast<std::uint64_t>(d);
            return true;
        }
        default: return WrongType(c, v, "an integer");
    }
}

bool ReadNumber(Context& c, const Value& v, double& out) {
    if (!v.is_number()) return WrongType(c, v, "a number");
    out = v.get<double>();
    return true;
}

bool ReadFloat(Context& c, const Value& v, float& out) {
    double d = 0;
    if (!ReadNumber(c, v, d)) return false;
    // Tested while still a double: 1e300 has no float counterpart, so it is an error here and not
    // an infinity.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return c.Fail("number out of range");
    out = static_cast<float>(d);
    return true;
}

bool ReadText(Context& c, const Value& v, std::string& out) {
    if (!v.is_string()) return WrongType(c, v, "text");
    out = v.get_ref<const std::string&>();
    return true;
}

// Takes a name or a number. A number only has to lie within min..max, so a value without a name is
// accepted.
bool ReadEnum(Context& c, const Value& v, std::span<const EnumName> names, std::int64_t min,
              std::int64_t max, std::int64_t& out) {
    if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        // All names are tried exactly before case is ignored, so two names that differ only in
        // case each find their own value.
        for (const EnumName& n : names)
            if (n.Name == text) return out = n.Value, true;
        for (const EnumName& n : names)
            if (EqualsIgnoringCase(n.Name, text)) return out = n.Value, true;
        return c.Fail("not a name of the enumeration");  // the text itself stays out of the log
    }
    if (!v.is_number()) return WrongType(c, v, "an integer or a name");
    return ReadSigned(c, v, min, max, out);
}

bool ExpectObject(Context& c, const Value& v) { return v.is_object() || WrongType(c, v, "an object"); }
bool ExpectArray(Context& c, const Value& v) { return v.is_array() || WrongType(c, v, "an array"); }

// Finds the member for each wanted name in one pass over the object; found[i] belongs to names[i]
// and stays null when the key is absent. found needs at least as many entries as names, and its
// pointers lead into the object, so they last only while it is unchanged.
void MatchMembers(const Value& object, std::span<const std::string_view> names,
                  std::span<const Value*> found) {
    std::vector<bool> exact(names.size(), false);
    for (auto& f : found) f = nullptr;
    const auto& members = object.get_ref<const Value::object_t&>();
    for (const auto& [key, value] : members) {
        std::size_t target = names.size();
        bool isExact = false;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == key) {
                target = i;
                isExact = true;
                break;
            }
        if (!isExact)
            for (std::size_t i = 0; i < names.size(); ++i)
                if (EqualsIgnoringCase(names[i], key)) {
                    target = i;
                    break;
                }
        if (target == names.size()) continue;  // unknown key
        if (isExact) {
            // A later exact key replaces an earlier one, and any match that ignored case. For the
            // name "id", the keys ID, id, Id, id give the fourth member; ID and Id alone give the
            // first.
            found[target] = &value;
            exact[target] = true;
        } else if (!exact[target] && !found[target]) {
            found[target] = &value;  // the first key that matches ignoring case, until an exact one
        }
    }
}

Document::Document() : _root(new Value()) {}
Document::~Document() { delete _root; }

// Replaces the whole tree. Builder writes directly into the root, so after a failure a half-built
// document may be left there; it is reset to null before returning.
bool Document::Parse(std::string_view text) {
    Builder builder(*_root);
    bool ok = false;
    try {
        ok = Value::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) return true;
    // Only the position: the library's message quotes the text around the fault, which may
    // hold tokens.
    Log::Warning("JSON: not a valid document (syntax error at byte {})", builder.ErrorAt());
    *_root = nullptr;
    return false;
}

std::string Document::Dump() const {
    // Invalid UTF-8 in a text is replaced rather than thrown over.
    return _root->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Copies the whole tree into the library's default type, which sorts object members by key, so the
// document order is lost on this side.
void Convert(const Value& from, nlohmann::json& to) { to = nlohmann::json(from); }
void Convert(const nlohmann::json& from, Value& to) { to = Value(from); }

}  // namespace lv::json::detail
