/*
 * Starts a scenic experience from one to three text arguments and reports the outcome as a string,
 * empty on success. Play resolves each argument through Item, which searches the catalogue first
 * and then tries a packaged file. The player is called after all given items have resolved, so a
 * failed lookup leaves current playback as it was.
 */
#include "playback/PlaybackCommands.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <type_traits>

#include "data/Database.h"
#include "shell/BrandManager.h"
#include "playback/AudioVisualPlayer.h"
#include "store/ContentDownloader.h"

namespace lv {

namespace {

// Hashes name files in the packaged media folder: nothing that could leave it.
bool SafeHash(const std::string& hash) {
    // "../x" fails on its slash; ".." has no separator and needs its own test. A NUL is refused
    // because C file functions would end the path there.
    return !hash.empty() && hash != "." && hash != ".." && hash.find_first_of("/\\") == std::string::npos &&
           hash.find('\0') == std::string::npos;
}

// The catalogue's record when the catalogue has loaded and names the item (by Id or Hash).
template <class T> bool FromCatalogue(const std::string& key, const std::vector<const T*>& items, T& out) {
    // The first match wins, and out stays untouched when there is none.
    for (const T* item : items)
        if (item && (item->Id == key || item->Hash == key)) {
            out = *item;
            return true;
        }
    return false;
}

// The loaded catalogue, else the packaged catalogue file read now (the command may run
// before the app has loaded it: --play at start-up); null when neither is there.
std::shared_ptr<const FbDatabase::Experiences> Catalogue() {
    if (auto loaded = Database::LoadedExperiences()) return loaded;
    std::ifstream in(Database::CataloguePath(), std::ios::binary);
    if (!in) return nullptr;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The result is not kept here, so before the app has loaded its catalogue, a command with
    // three items reads the file three times.
    auto read = Database::ReadCatalogue(text, BrandManager::Build().brand.BrandId);
    return read ? std::make_shared<const FbDatabase::Experiences>(std::move(*read)) : nullptr;
}

// Fills out and returns an empty string, or returns the reason for failing. For audio records,
// type decides whether the guides or the music tracks are searched.
template <class T> std::string Item(const std::string& hash, FbDatabase::ContentType type, T& out) {
    if (const auto catalogue = Catalogue()) {
        bool found = false;
        if constexpr (std::is_same_v<T, FbDatabase::Video>) found = FromCatalogue(hash, catalogue->Videos(), out);
        else if (type == FbDatabase::ContentType::Guide) found = FromCatalogue(hash, catalogue->Guides(), out);
        else found = FromCatalogue(hash, catalogue->Audios(), out);
        // A catalogue match returns without looking at the disk; the file check below applies to
        // bare records.
        if (found) return {};
    }
    if (!SafeHash(hash)) return "not an item hash: '" + hash + "'";
    // The record must be filled before the next call, which works out the path from it.
    out.Id = hash;
    out.Hash = hash;
    out.Title = hash;
    out.ContentType = type;
    const std::string path = ContentDownloader::LocalDataPathOrUrl(out);
    std::error_code ec;
    // With the error_code overload a failing file check gives false instead of throwing, so it
    // ends in this message too.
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
    // "-" holds the music's place so that a guide can follow: "a - c" plays video a with guide c
    // and no music.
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
