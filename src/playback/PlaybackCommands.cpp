#include "playback/PlaybackCommands.h"

#include <filesystem>

#include "playback/AudioVisualPlayer.h"
#include "store/ContentDownloader.h"

namespace lv {

namespace {

// Hashes name files in the packaged media folder: nothing that could leave it.
bool SafeHash(const std::string& hash) {
    return !hash.empty() && hash != "." && hash != ".." && hash.find_first_of("/\\") == std::string::npos &&
           hash.find('\0') == std::string::npos;
}

template <class T> std::string Item(const std::string& hash, FbDatabase::ContentType type, T& out) {
    if (!SafeHash(hash)) return "not an item hash: '" + hash + "'";
    out.Id = hash;
    out.Hash = hash;
    out.Title = hash;
    out.ContentType = type;
    const std::string path = ContentDownloader::LocalDataPathOrUrl(out);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return "no packaged media for '" + hash + "' (" + path + ")";
    out.Url = path;
    return {};
}

}  // namespace

std::string PlaybackCommands::Play(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 3) return "usage: Play VIDEO_HASH [MUSIC_HASH|-] [GUIDE_HASH]";
    if (!AudioVisualPlayer::Instance) return "no audio-visual player";
    FbDatabase::Video video;
    if (auto why = Item(args[0], FbDatabase::ContentType::Video, video); !why.empty()) return why;
    std::optional<FbDatabase::Audio> music, guide;
    if (args.size() > 1 && args[1] != "-") {
        music.emplace();
        if (auto why = Item(args[1], FbDatabase::ContentType::Audio, *music); !why.empty()) return why;
    }
    if (args.size() > 2) {
        guide.emplace();
        if (auto why = Item(args[2], FbDatabase::ContentType::Guide, *guide); !why.empty()) return why;
    }
    AudioVisualPlayer::Instance->LoadAndPlay(video, music, guide);
    return {};
}

}  // namespace lv
