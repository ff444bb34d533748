#pragma once
// Reading the parts of a request that the stand-in decides on: database paths, queries
// and URL-encoded forms. The raw request target is used, never a pre-decoded path, so an
// escaped "/" inside a key stays inside that key.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::devcloud {

// Percent-decoding; in forms and queries '+' is a space. Nothing for a broken escape.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace);

// Name → value of "a=1&b=2"; the first of repeated names wins; broken pairs are skipped.
std::map<std::string, std::string> ParseUrlEncoded(std::string_view text);

// The fields of an identity request: a URL-encoded form, or the members of a JSON object
// body (`contentType` application/json), which the identity services take too. Only text
// members count; a JSON body nested deeper than the database allows gives no fields.
std::map<std::string, std::string> RequestFields(std::string_view contentType, std::string_view body);

// A database address: "/<project>/<key>/<key>/.json" (or ".../<key>.json"), the form the
// host pattern "http://127.0.0.1:PORT/{0}" gives. The project comes first.
struct DbTarget {
    std::string project;
    std::vector<std::string> keys;
};

enum class TargetKind { Database, NotDatabase, Invalid };

// `path` is the request target without its query.
TargetKind ParseDbTarget(std::string_view path, DbTarget& target);

}  // namespace lv::devcloud
