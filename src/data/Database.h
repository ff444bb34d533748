#pragma once
// The catalogue and the signed-in user's cloud data.
//
// The catalogue is the file StaticData/out.json of the read-only media folder, read through
// the HTTP client (the folder may sit inside the app package), filtered by the selected
// brand and kept in memory until ResetExperiences. The user's record, playlist and devices
// live in the brand's database under "user_database"/<localId>; those requests carry the
// signed-in user's ID token (see Auth) and nothing else. Main thread only; every answer
// comes back through a callback between frames.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Device.h"
#include "data/Experiences.h"
#include "data/User.h"
#include "platform/engine/ResetRegistry.h"
#include "platform/engine/Routine.h"
#include "platform/rtdb/DatabaseReference.h"

namespace lv {

class Database {
public:
    using ExperiencesCallback = std::function<void(const FbDatabase::Experiences&)>;
    using Playlist = std::vector<FbDatabase::Audio>;

    static constexpr std::string_view DatabaseKey = "DatabaseKey";  // copy of the catalogue text
    static constexpr std::string_view PlaylistKey = "PlaylistKey";  // a guest's playlist: JSON array of Ids

    // <media folder>/StaticData, …/StaticData/Audio, …/StaticData/Thumb.
    static std::string StaticDataPath();
    static std::string StaticAudioPath();
    static std::string StaticThumbPath();
    // StaticDataPath()/out.json.
    static std::string CataloguePath();

    // The catalogue, at once when loaded, else after a read of the file. Callers waiting
    // for a read are answered together, in call order, by the first read that succeeds; an
    // empty or unreadable file, or JSON that is not a catalogue, drops them uncalled.
    static void GetExperiences(ExperiencesCallback callback);
    // Forgets the loaded catalogue; the next GetExperiences reads the file again.
    static void ResetExperiences();
    // The loaded catalogue, or null. Kept alive by the holder even after a reset.
    static std::shared_ptr<const FbDatabase::Experiences> LoadedExperiences() { return _experiences; }

    // "user_database"/userId read as a User: none when there is no record, it is not a
    // user object, or the database failed. An empty id calls nothing.
    static void GetUser(const std::string& userId, std::function<void(std::optional<FbDatabase::User>)> callback);

    // The playlist: in memory after the first call; else the signed-in user's AudioPlaylist
    // or a guest's "PlaylistKey", mapped to the catalogue's music tracks (each Id once,
    // unknown Ids left out).
    static void GetPlaylist(std::function<void(const Playlist&)> callback);
    // Keeps `list` and stores its Ids: in the signed-in user's record, or in "PlaylistKey"
    // for a guest. The cloud write is not awaited.
    static void SetPlaylist(Playlist list);
    // The list GetPlaylist answers with (the same object, to change in place), or null until
    // it has been read. It belongs to whoever was signed in when it was read or set: once
    // somebody else is (or nobody), it is forgotten and read again for them.
    static Playlist* CachedPlaylist();
    // Forgets the playlist kept in memory (signing out).
    static void ForgetPlaylist();

    // Device records under the signed-in user's "activeDevices". Each does nothing when no
    // user with a localId is signed in or the device id is empty.
    static void GetDevice(const std::string& deviceId, std::function<void(Device)> onSuccess);
    // The same; `onMissing` runs when the answer holds no record (null or unreadable).
    static void GetDevice(const std::string& deviceId, std::function<void(Device)> onSuccess,
                          std::function<void()> onMissing);
    static void SetDevice(const Device& device, std::function<void()> onSuccess = {});
    // Only the named members of the record (a member the record lacks is removed); the
    // others, which another writer may have changed meanwhile, stay as they are.
    static void SetDeviceFields(const Device& device, std::initializer_list<const char*> keys,
                                std::function<void()> onSuccess = {});
    // "clientLastConection" = seconds since midnight UTC now (with fractions).
    static void SetDeviceLastConnection(const Device& device);
    // "contentCategory" = the integer value of device.contentCategory.
    static void SetDeviceContentState(const Device& device);
    // Seconds since midnight UTC of a time point.
    static double SecondsOfDayUtc(std::chrono::system_clock::time_point when);

    // Reads the content project's "Experiences" node: true when it answered at all.
    static void CheckInternet(std::function<void(bool)> callback);

    // Parsing a catalogue text: read as Experiences (none when that fails; `notJson` tells
    // whether the text was not JSON at all), then every item map branded and prepared and
    // the ids of the experiences' own videos and tracks set.
    static std::optional<FbDatabase::Experiences> ReadCatalogue(std::string_view text, std::string_view brandId,
                                                                bool* notJson = nullptr);
    // Every item map of `e` branded and prepared for `brandId` (BrandAndPrepare), and the
    // ids of the experiences' own videos and tracks set (PopulateInteractiveIds).
    static void Prepare(FbDatabase::Experiences& e, std::string_view brandId);
    // Sets each item's Id (its key) and ContentType; keeps the items whose Brands is none
    // or names `brandId`. A missing map gives an empty one.
    template <class T>
    static FbDatabase::Dict<T> BrandAndPrepare(FbDatabase::Dict<T> map, FbDatabase::ContentType contentType,
                                               std::string_view brandId);
    // <id>_video_<i> and <id>_audio_<i> for the experience's own videos and tracks.
    static void PopulateInteractiveIds(FbDatabase::Interactive& interactive);

    // The signed-in user's node ("user_database"/localId) with the user's token; an
    // invalid reference when nobody with a localId is signed in.
    static DatabaseReference UserNode();

    // Forgets the catalogue, its waiting callers and the playlist (Engine::Reset runs it).
    static void ResetForTests();

private:
    static Routine LoadingRoutine();
    static void ParseCatalogue(const std::string& text);
    static void StartLoading();
    static DatabaseReference DeviceNode(const Device& device);
    static Playlist PlaylistOf(const FbDatabase::Experiences& experiences, const std::vector<std::string>& ids);

    static inline std::shared_ptr<const FbDatabase::Experiences> _experiences;
    static inline std::vector<ExperiencesCallback> _experiencesCallback;
    static inline std::optional<Playlist> _playlist;
    static inline std::string _playlistOwner;  // whose _playlist is (see PlaylistOwner)
    static inline const ResetRegistry::Entry _reset{&ResetForTests};
};

}  // namespace lv
