/*
 * Finds installed clips by name and keeps each result in a map shared under one mutex, so later
 * requests skip the disk. A null result is stored as well: a missing, refused or undecodable name
 * is searched and logged once, then answered with null until Clear empties the map. Preload simply
 * runs Load over a list and leaves the results in the same map.
 */
#include "platform/media/SoundResources.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/engine/Log.h"
#include "platform/media/MediaSystem.h"

namespace lv {

namespace {
std::mutex g_mutex;
std::map<std::string, SoundClipPtr> g_clips;  // null: looked for, not there

// A relative name of plain parts: nothing that climbs out of the folder.
bool SafeName(const std::string& name) {
    if (name.empty() || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    const std::filesystem::path p(name);
    if (p.is_absolute() || p.has_root_name()) return false;
    // Parts are compared whole, so "a..b" passes while "VO_new/../x" is refused.
    for (const auto& part : p)
        if (part == ".." || part == ".") return false;
    return true;
}
}  // namespace

SoundClipPtr SoundResources::Load(const std::string& name) {
    {
        std::lock_guard lock(g_mutex);
        if (auto it = g_clips.find(name); it != g_clips.end()) return it->second;
    }
    // The lock is not held while searching and decoding, so a slow file does not block requests
    // for clips already in the map.
    SoundClipPtr clip;
    if (!SafeName(name)) {
        Log::Warning("sound resource: refusing the name '{}'", name);
    } else {
        const std::filesystem::path base = std::filesystem::path(MediaSystem::MediaFolder()) / "Resources";
        for (const char* ext : {".wav", ".ogg", ".mp3"}) {
            // The extension is appended rather than replaced, so a name with a dot such as "Part
            // 1.5" becomes "Part 1.5.wav".
            const std::filesystem::path file = base / (name + ext);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            clip = SoundClip::Load(file.string());
            if (clip) clip->name = name;
            // The first file that exists decides: if a .wav fails to decode, the .ogg beside it is
            // not tried.
            break;
        }
        if (!clip) Log::Warning("sound resource: no clip '{}'", name);
    }
    std::lock_guard lock(g_mutex);
    g_clips[name] = clip;
    return clip;
}

void SoundResources::Preload(const std::vector<std::string>& names) {
    for (const auto& n : names) Load(n);
}

void SoundResources::Clear() {
    std::lock_guard lock(g_mutex);
    g_clips.clear();
}

}  // namespace lv
