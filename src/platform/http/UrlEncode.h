#pragma once
// Percent-encoding for addresses and form bodies.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lv {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Every byte except the unreserved ones (A-Z a-z 0-9 - . _ ~) becomes %XX, so the text
// can sit in one path segment or one query value without changing the address around it.
std::string EscapeUrlComponent(std::string_view text);

// application/x-www-form-urlencoded: fields in the given order, space as '+', every other
// byte outside A-Z a-z 0-9 * - . _ as %XX.
std::string FormUrlEncode(const FormFields& fields);

// A file:/// address for a local path, each byte outside the unreserved set and '/' escaped
// (so '#', '?' and '%' in a file name stay part of the name).
std::string FileUrl(std::string_view path);

// Escapes the bytes that can never stand raw in an address (space, control and non-ASCII
// bytes, and " < > \ ^ ` { | }), leaving everything else, '%' included, as it is. An
// address made by plain joining ("file:///" + a path with a blank) then still works.
std::string EscapeIllegalUrlBytes(std::string_view url);

}  // namespace lv
