#pragma once
// Fills a content server's folder from a catalogue file (the app's out.json) and its media
// files, laid out as the app packages them: <media>/Audio/<Hash>.mp3 for every kind and
// <media>/Thumb/<Hash>.jpg. Each item is copied to content/<kind>/<Id>/ with the
// catalogue's version; the catalogue itself becomes database.json. Items already there at
// the same version and size are left alone, so a second run only adds what changed.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace lv::cs {

struct ImportOptions {
    std::filesystem::path root;
    std::filesystem::path catalogue;
    std::filesystem::path media;  // empty: the catalogue's own folder
    std::optional<std::string> brand;  // only the items this brand may show
};

struct ImportResult {
    int copied = 0, unchanged = 0, skipped = 0;
    uint64_t bytes = 0;
    std::string error;  // set when nothing could be done
};

// `progress` gets one line per item.
ImportResult Import(const ImportOptions& options, const std::function<void(const std::string&)>& progress);

}  // namespace lv::cs
