/*
 * Reads the catalogue file, keeps the result, and serves it together with the playlist, the user
 * record and the device records. GetExperiences answers from `_experiences` or queues the callback
 * and starts LoadingRoutine, whose text goes through ParseCatalogue, ReadCatalogue and Prepare
 * before the queue is answered. Playlists are built from that catalogue and cached with the owner
 * they were built for, so a sign-in or sign-out makes the cache stale. Device requests start at
 * UserNode, which gives an invalid reference while nobody is signed in; the device methods then
 * return without calling back.
 */
#include "data/Database.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/Auth.h"
#include "data/Brand.h"
#include "data/Endpoint.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/fs/Paths.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/UrlEncode.h"
#include "platform/json/Json.h"
#include "platform/settings/Settings.h"

namespace lv {

using FbDatabase::Audio;
using FbDatabase::ContentType;
using FbDatabase::Experiences;
using FbDatabase::Interactive;
using FbDatabase::Video;

namespace {

// Hosts catalogue reads when there is no sign-in service (tools, tests of the catalogue).
struct CatalogueHost : Component {};
Handle<CatalogueHost> g_fallbackHost;

// A routine needs a component to run on: the sign-in service if it exists, else an object made
// here on first need and made again once its handle is dead.
Component* LoadingHost() {
    if (Auth* auth = Auth::Live()) return auth;
    if (!g_fallbackHost.Alive()) {
        Object* obj = Object::Create("CatalogueLoader");
        obj->DontDestroyOnLoad();
        g_fallbackHost = Handle<CatalogueHost>(obj->AddComponent<CatalogueHost>());
    }
    return g_fallbackHost.Get();
}

std::string IdsJson(const Database::Playlist& list) {
    std::vector<std::string> ids;
    ids.reserve(list.size());
    for (const Audio& a : list) ids.push_back(a.Id.value_or(std::string()));
    return json::Write(ids);
}

}  // namespace

std::string Database::StaticDataPath() { return Paths::StaticDataDir().string(); }
std::string Database::StaticAudioPath() { return (Paths::StaticDataDir() / "Audio").string(); }
std::string Database::StaticThumbPath() { return (Paths::StaticDataDir() / "Thumb").string(); }
std::string Database::CataloguePath() { return (Paths::StaticDataDir() / "out.json").string(); }

// ---- catalogue ----

void Database::GetExperiences(ExperiencesCallback callback) {
    if (_experiences) {
        auto keep = _experiences;  // a reset inside the callback cannot pull it away
        if (callback) callback(*keep);
        return;
    }
    // Queued before loading starts, so ParseCatalogue finds the callback however soon the read
    // ends.
    _experiencesCallback.push_back(std::move(callback));
    StartLoading();
}

void Database::StartLoading() {
    Component* host = LoadingHost();
    if (!host || !host->IsActiveAndEnabled()) {
        Log::Warning("the catalogue cannot be read now: its host is not active");
        return;
    }
    host->StartRoutine(LoadingRoutine());
}

Routine Database::LoadingRoutine() {
    std::error_code ec;
    const auto path = std::filesystem::absolute(CataloguePath(), ec);  // a file address needs the full path
    auto request = HttpRequest::Get(FileUrl(ec ? CataloguePath() : path.string()));
    request->Send();
    while (!request->IsDone()) co_await NextFrame();
    std::string text;
    if (request->Result() == HttpResult::Success) text = request->Text();
    else Log::Warning("the catalogue file could not be read: {}", request->Error());
    request.reset();
    ParseCatalogue(text);
}

void Database::ParseCatalogue(const std::string& text) {
    if (text.empty()) {
        Log::Warning("the catalogue file is empty");
        _experiencesCallback.clear();
        return;
    }
    // Kept as the catalogue's stored copy; an unchanged text writes nothing (no sync), so
    // entering the main scene again costs no disk write.
    Settings::SetString(DatabaseKey, text);
    bool notJson = false;
    auto experiences = ReadCatalogue(text, Brand::Selected().BrandId, &notJson);
    if (notJson) return;  // the waiting callers stay for the next read that succeeds
    // Valid JSON of the wrong shape: the waiting callbacks are dropped without being called, and
    // an earlier catalogue stays in `_experiences`.
    if (!experiences) {
        Log::Warning("the catalogue file does not hold a catalogue");
        _experiencesCallback.clear();
        return;
    }
    _experiences = std::make_shared<const Experiences>(std::move(*experiences));
    // A callback may call ResetExperiences; this second owner keeps the object behind the passed
    // reference alive until the loop ends.
    auto keep = _experiences;
    // Taken out first: a callback that resets and asks again starts a fresh list.
    auto callbacks = std::move(_experiencesCallback);
    _experiencesCallback.clear();
    for (auto& cb : callbacks)
        if (cb) cb(*keep);
}

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Reads the catalogue in one pass: each item is built as a small document of its own and
// read into its record at once, instead of holding the whole file as one document first.
// The result is what reading the whole document as Experiences gives: the root object's
// keys feed the maps by exact name, else ignoring case (an exact key wins; of the others
// the first); a map may be null; an item that does not read fails the whole catalogue.
class CatalogueSax {
public:
    using V = json::Value;
    // The index into Names is the map number used by `_member`, `_fed`, `_bad` and the switches
    // below, so they must change together.
    static constexpr std::string_view Names[] = {"VideoDict", "AudioDict", "GuideDict", "InteractiveDict", "TagDict"};

    Experiences result;
    bool failed = false;     // the text is JSON but not a catalogue
    size_t errorAt = 0;

    // After a shape error the handlers still return true to go on parsing, so that a syntax error
    // further on is found and reported as one.
    bool null() { return Scalar(nullptr); }
    bool boolean(bool b) { return Scalar(b); }
    bool number_integer(V::number_integer_t i) { return Scalar(i); }
    bool number_unsigned(V::number_unsigned_t u) { return Scalar(u); }
    bool number_float(V::number_float_t d, const V::string_t&) { return Scalar(d); }
    bool string(V::string_t& text) { return Scalar(std::move(text)); }
    bool binary(V::binary_t&) { return false; }

    // Depth 1 is inside the root, 2 inside one of the maps, 3 inside an item, and more inside its
    // nested values. While `_skip` is above 0, `_depth` stands still and only the nesting is
    // counted, until the matching end brings `_skip` back to 0.
    bool start_object(std::size_t) {
        if (_skip) return ++_skip, true;
        if (_depth == 0) return ++_depth, true;  // the root
        if (_depth == 1) {
            if (_member < 0) return _skip = 1, true;
            _candidateFailed = false;
            ClearCandidate();
            return ++_depth, true;
        }
        if (_depth == 2) {
            _item = V::object();
            _stack.assign(1, &_item);
            return ++_depth, true;
        }
        // Links the new object into its parent before it is filled. Pointers on the stack stay
        // valid because only the innermost container grows: a parent gets no new element until the
        // child is closed and popped.
        _stack.push_back(Put(V::object()));
        return ++_depth, true;
    }
    bool start_array(std::size_t) {
        if (_skip) return ++_skip, true;
        if (_depth == 0) return failed = true, _skip = 1, true;  // a root that is not an object
        if (_depth == 1) {
            if (_member >= 0) Choose(/*isNull=*/false, /*bad=*/true);
            return _skip = 1, true;
        }
        if (_depth == 2) {
            _candidateFailed = true;  // an item must be an object
            return _skip = 1, true;
        }
        _stack.push_back(Put(V::array()));
        return ++_depth, true;
    }
    bool key(V::string_t& k) {
        if (_skip) return true;
        if (_depth == 1) {
            _member = -1;
            _exact = false;
            for (int i = 0; i < 5; ++i)
                if (Names[i] == k) { _member = i; _exact = true; break; }
            if (_member < 0)
                for (int i = 0; i < 5; ++i)
                    if (SameIgnoringCase(Names[i], k)) { _member = i; break; }
            return true;
        }
        if (_depth == 2) {
            _itemKey = std::move(k);
            return true;
        }
        // Appends to the object's underlying container directly, without the search for an equal
        // key that the map's own insertion does. The null is a placeholder, which Put replaces
        // through `_slot`.
        auto& entries = static_cast<V::object_t::Container&>(_stack.back()->get_ref<V::object_t&>());
        entries.emplace_back(std::move(k), nullptr);
        _slot = &entries.back().second;
        return true;
    }
    bool end_object() {
        if (_skip) return --_skip, true;
        // From here `_depth` is the level outside the closed object: an item goes from 3 to 2, a
        // map from 2 to 1, the root from 1 to 0.
        --_depth;
        if (_depth == 2) {  // an item is complete
            _stack.clear();
            // After one failed item the later ones are still parsed but not kept, since the map is
            // refused as a whole.
            if (!_candidateFailed) TakeItem();
            return true;
        }
        if (_depth == 1) {  // a map is complete
            Choose(false, _candidateFailed);
            return true;
        }
        if (_depth > 2) _stack.pop_back();
        return true;
    }
    bool end_array() {
        if (_skip) return --_skip, true;
        --_depth;
        _stack.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        errorAt = position;
        return false;
    }

private:
    template <class T> bool Scalar(T&& v) {
        if (_skip) return true;
        if (_depth == 0) return failed = true, true;  // a root that is not an object
        if (_depth == 1) {
            if (_member >= 0) {
                const bool isNull = std::is_same_v<std::decay_t<T>, std::nullptr_t>;
                Choose(isNull, !isNull);
            }
            return true;
        }
        if (_depth == 2) {
            _candidateFailed = true;  // an item must be an object
            return true;
        }
        Put(std::forward<T>(v));
        return true;
    }
    template <class T> V* Put(T&& v) {
        // Returns where the value now lives, so that a container can go on the stack. In an array
        // that is a new last element, in an object the slot that `key` made for it.
        V& top = *_stack.back();
        if (top.is_array()) {
            auto& items = top.get_ref<V::array_t&>();
            items.emplace_back(std::forward<T>(v));
            return &items.back();
        }
        *_slot = V(std::forward<T>(v));
        return _slot;
    }

    template <class T> void Add(std::optional<OrderedMap<std::string, T>>& map) {
        if (!map) map.emplace();
        // Converts the finished item; one that does not read fails its map, and an id seen twice
        // keeps the later item.
        auto item = json::FromJson<T>(_item);
        if (!item) _candidateFailed = true;
        else map->insert_or_assign(std::move(_itemKey), std::move(*item));
    }
    void TakeItem() {
        switch (_member) {
            case 0: return Add(_candidate.VideoDict);
            case 1: return Add(_candidate.AudioDict);
            case 2: return Add(_candidate.GuideDict);
            case 3: return Add(_candidate.InteractiveDict);
            case 4: return Add(_candidate.TagDict);
        }
    }
    // Gives the map a fresh start at each root key, so that a repeated key does not add to items
    // left from the previous one, and an empty object yields an empty map rather than none.
    void ClearCandidate() {
        switch (_member) {
            case 0: _candidate.VideoDict.emplace(); break;
            case 1: _candidate.AudioDict.emplace(); break;
            case 2: _candidate.GuideDict.emplace(); break;
            case 3: _candidate.InteractiveDict.emplace(); break;
            case 4: _candidate.TagDict.emplace(); break;
        }
    }
    // The value of the current key is complete: it feeds its map unless an exact key has
    // already fed it (or, for a key matching only ignoring case, any key has).
    void Choose(bool isNull, bool bad) {
        const int m = _member;
        // With "videodict" first and "VideoDict" second, the second replaces the first, its bad
        // mark included; in the other order "videodict" is ignored.
        if (!_exact && _fed[m]) return;
        _fed[m] = true;
        _bad[m] = bad;
        auto move = [&](auto& to, auto& from) {
            if (isNull || bad) to.reset();
            else to = std::move(from);
        };
        switch (m) {
            case 0: move(result.VideoDict, _candidate.VideoDict); break;
            case 1: move(result.AudioDict, _candidate.AudioDict); break;
            case 2: move(result.GuideDict, _candidate.GuideDict); break;
            case 3: move(result.InteractiveDict, _candidate.InteractiveDict); break;
            case 4: move(result.TagDict, _candidate.TagDict); break;
        }
    }

public:
    // Asked after the parse, because a bad map may still be replaced by a later exact key.
    bool AnyBad() const {
        for (bool b : _bad)
            if (b) return true;
        return false;
    }

private:
    int _depth = 0;
    int _skip = 0;        // nesting inside a value that is not read
    int _member = -1;     // the map the current root key feeds, -1 for none
    bool _exact = false;
    bool _candidateFailed = false;
    // By map number: whether a key has fed the map, and in `_bad` whether the value that counted
    // was malformed.
    bool _fed[5] = {};
    bool _bad[5] = {};
    Experiences _candidate;
    std::string _itemKey;
    V _item;
    std::vector<V*> _stack;
    // Where the value of the last key read inside an item goes; the next key sets it anew.
    V* _slot = nullptr;
};

}  // namespace

std::optional<Experiences> Database::ReadCatalogue(std::string_view text, std::string_view brandId, bool* notJson) {
    if (notJson) *notJson = false;
    CatalogueSax sax;
    bool ok = false;
    // An exception from the parser or a handler is reported as a syntax error, with errorAt left
    // at 0 if parse_error did not run.
    try {
        ok = json::Value::sax_parse(text.begin(), text.end(), &sax);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        Log::Warning("the catalogue is not valid JSON (syntax error at byte {})", sax.errorAt);
        if (notJson) *notJson = true;
        return std::nullopt;
    }
    if (sax.failed || sax.AnyBad()) return std::nullopt;
    Experiences e = std::move(sax.result);
    Prepare(e, brandId);
    return e;
}

void Database::Prepare(Experiences& e, std::string_view brandId) {
    // Each of these four maps comes back present, empty if the file had none, which is why the
    // loop below can dereference InteractiveDict. TagDict is left as read and may be none. The ids
    // of interactive parts are built last since they use the Id set here.
    e.VideoDict = BrandAndPrepare(std::move(e.VideoDict), ContentType::Video, brandId);
    e.AudioDict = BrandAndPrepare(std::move(e.AudioDict), ContentType::Audio, brandId);
    e.GuideDict = BrandAndPrepare(std::move(e.GuideDict), ContentType::Guide, brandId);
    e.InteractiveDict = BrandAndPrepare(std::move(e.InteractiveDict), ContentType::Interactive, brandId);
    for (auto& [id, interactive] : *e.InteractiveDict) PopulateInteractiveIds(interactive);
}

// Sets each item's Id and kind from the map it is in, whatever the file said, and drops items not
// meant for the brand. For brandId "b", an item with Brands ["a"] goes, one with ["a","b"] stays,
// one without Brands stays, and one with an empty list goes.
template <class T>
FbDatabase::Dict<T> Database::BrandAndPrepare(FbDatabase::Dict<T> map, ContentType contentType, std::string_view brandId) {
    if (!map) return FbDatabase::Dict<T>(std::in_place);
    for (auto it = map->begin(); it != map->end();) {
        T& item = it->second;
        item.Id = it->first;
        item.ContentType = contentType;
        const bool shown = !item.Brands || std::find(item.Brands->begin(), item.Brands->end(), brandId) != item.Brands->end();
        if (shown) ++it;
        else it = map->erase(it);
    }
    return map;
}

// The template's body is in this source file alone, so the forms used through the header are
// instantiated here; guides use the Audio one.
template FbDatabase::Dict<Video> Database::BrandAndPrepare(FbDatabase::Dict<Video>, ContentType, std::string_view);
template FbDatabase::Dict<Audio> Database::BrandAndPrepare(FbDatabase::Dict<Audio>, ContentType, std::string_view);
template FbDatabase::Dict<Interactive> Database::BrandAndPrepare(FbDatabase::Dict<Interactive>, ContentType, std::string_view);

// Each part is named by its position, counted from 0: the second video of "calm" becomes
// "calm_video_1". Reordering the list therefore changes the ids.
void Database::PopulateInteractiveIds(Interactive& interactive) {
    const std::string id = interactive.Id.value_or(std::string());
    if (interactive.Videos)
        for (size_t i = 0; i < interactive.Videos->size(); ++i) (*interactive.Videos)[i].Id = fmt::format("{}_video_{}", id, i);
    if (interactive.Audios)
        for (size_t i = 0; i < interactive.Audios->size(); ++i) (*interactive.Audios)[i].Id = fmt::format("{}_audio_{}", id, i);
}

// The next GetExperiences reads the file again; whoever still shares the old catalogue keeps it
// alive.
void Database::ResetExperiences() { _experiences.reset(); }

// ---- user data ----

DatabaseReference Database::UserNode() {
    const auto& user = Auth::User;
    if (!user || !user->localId || user->localId->empty()) return DatabaseReference();
    DatabaseReference node = Endpoint::UsersFirebase().Child(Endpoint::UserList).Child(*user->localId);
    if (auto session = Auth::Session()) node = node.WithAuth(std::move(session));
    return node;
}

void Database::GetUser(const std::string& userId, std::function<void(std::optional<FbDatabase::User>)> callback) {
    if (userId.empty()) return;
    DatabaseReference node = Endpoint::UsersFirebase().Child(Endpoint::UserList).Child(userId);
    if (auto session = Auth::Session()) node = node.WithAuth(std::move(session));
    // Both handlers need the callback, so they share one copy; a failed read reaches it as none,
    // just like a missing user.
    auto shared = std::make_shared<decltype(callback)>(std::move(callback));
    node.Get(
        [shared](const std::string& raw) {
            auto user = json::Read<FbDatabase::User>(raw);  // "null" and non-objects give none
            if (*shared) (*shared)(std::move(user));
        },
        [shared](const DatabaseError&) {
            if (*shared) (*shared)(std::nullopt);
        });
}

// Keeps the order of `ids` and leaves out unknown and repeated ones: a, x, a, b with x not in the
// catalogue gives a, b.
Database::Playlist Database::PlaylistOf(const Experiences& experiences, const std::vector<std::string>& ids) {
    Playlist list;
    if (!experiences.AudioDict) return list;
    std::vector<std::string_view> seen;
    for (const std::string& id : ids) {
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        auto it = experiences.AudioDict->find(id);
        if (it == experiences.AudioDict->end()) continue;
        seen.push_back(id);
        list.push_back(it->second);
    }
    return list;
}

namespace {
// Who a playlist belongs to: the signed-in user, or the guest of this device.
std::string PlaylistOwner() { return Auth::User ? "user:" + Auth::User->localId.value_or("") : "guest"; }
}  // namespace

Database::Playlist* Database::CachedPlaylist() {
    // Checked at each access, so nothing has to report a sign-in here: a list cached for the guest
    // is forgotten on the first use after a user signs in.
    if (_playlist && _playlistOwner != PlaylistOwner()) ForgetPlaylist();
    return _playlist ? &*_playlist : nullptr;
}

void Database::ForgetPlaylist() {
    _playlist.reset();
    _playlistOwner.clear();
}

void Database::GetPlaylist(std::function<void(const Playlist&)> callback) {
    if (const Playlist* cached = CachedPlaylist()) {
        if (callback) callback(*cached);
        return;
    }
    GetExperiences([callback = std::move(callback)](const Experiences& experiences) {
        // Another caller's answer (or a change) may have come first.
        if (!CachedPlaylist()) {
            Playlist list;
            // The owner is looked up now that the catalogue has arrived, not when the list was
            // asked for, so a user who signed in meanwhile gets their own list.
            if (Auth::User) {
                if (Auth::User->AudioPlaylist) list = PlaylistOf(experiences, *Auth::User->AudioPlaylist);
            } else if (Settings::HasKey(PlaylistKey)) {
                auto ids = json::Read<std::vector<std::string>>(Settings::GetString(PlaylistKey));
                if (ids) list = PlaylistOf(experiences, *ids);
            }
            _playlist = std::move(list);
            _playlistOwner = PlaylistOwner();
        }
        if (callback) callback(*_playlist);
    });
}

// Updates the cache first, so the next GetPlaylist sees the change without waiting for the cloud.
// A signed-in user's ids also go to the record in memory and to the cloud, a guest's to Settings;
// for a user without a localId there is no cloud write.
void Database::SetPlaylist(Playlist list) {
    _playlist = std::move(list);
    _playlistOwner = PlaylistOwner();
    const std::string ids = IdsJson(*_playlist);
    if (Auth::User) {
        std::vector<std::string> idList;
        for (const Audio& a : *_playlist) idList.push_back(a.Id.value_or(std::string()));
        Auth::User->AudioPlaylist = std::move(idList);
        if (Auth::User->localId && !Auth::User->localId->empty())
            UserNode().Child("AudioPlaylist").SetRawJsonValue(ids);
        return;
    }
    Settings::SetString(PlaylistKey, ids);
}

// ---- devices ----

DatabaseReference Database::DeviceNode(const Device& device) {
    if (!device.deviceId || device.deviceId->empty()) return DatabaseReference();
    DatabaseReference user = UserNode();
    if (!user.IsValid()) return user;
    return user.Child(Endpoint::DeviceList).Child(*device.deviceId);
}

void Database::GetDevice(const std::string& deviceId, std::function<void(Device)> onSuccess) {
    GetDevice(deviceId, std::move(onSuccess), {});
}

void Database::GetDevice(const std::string& deviceId, std::function<void(Device)> onSuccess,
                         std::function<void()> onMissing) {
    Device key;
    key.deviceId = deviceId;
    const DatabaseReference node = DeviceNode(key);
    if (!node.IsValid()) return;
    node.Get([onSuccess = std::move(onSuccess), onMissing = std::move(onMissing)](const std::string& raw) {
        auto device = json::Read<Device>(raw);
        // A record without a deviceId counts as missing, as does one that does not read. A failed
        // request is not reported as missing, since this handler runs on an answer.
        if (device && device->deviceId) {
            if (onSuccess) onSuccess(std::move(*device));
        } else if (onMissing) {
            onMissing();
        }
    });
}

void Database::SetDevice(const Device& device, std::function<void()> onSuccess) {
    const DatabaseReference node = DeviceNode(device);
    if (!node.IsValid()) return;
    node.SetRawJsonValue(json::Write(device), std::move(onSuccess));
}

// Writes the named fields one by one, each to its own child, so the device's other fields in the
// cloud are left alone, unlike with SetDevice.
void Database::SetDeviceFields(const Device& device, std::initializer_list<const char*> keys,
                               std::function<void()> onSuccess) {
    const DatabaseReference node = DeviceNode(device);
    if (!node.IsValid() || keys.size() == 0) return;
    const json::Value all = json::Value::parse(json::Write(device), nullptr, false);
    // Shared by the handlers of the writes: with three keys it goes 3, 2, 1, 0 and onSuccess runs
    // once, at 0.
    auto remaining = std::make_shared<size_t>(keys.size());
    for (const char* key : keys) {
        const auto it = all.is_object() ? all.find(key) : all.end();
        // Writing null removes a child in the realtime database, so a field absent from the
        // record's JSON is cleared there.
        node.Child(key).SetRawJsonValue(it == all.end() ? std::string("null") : it->dump(), [remaining, onSuccess] {
            if (--*remaining == 0 && onSuccess) onSuccess();
        });
    }
}

double Database::SecondsOfDayUtc(std::chrono::system_clock::time_point when) {
    // Days of system_clock begin at midnight UTC, so 01:02:03.5 gives 3723.5; the result is at
    // least 0 and below 86400.
    const auto midnight = std::chrono::floor<std::chrono::days>(when);
    return std::chrono::duration<double>(when - midnight).count();
}

void Database::SetDeviceLastConnection(const Device& device) {
    const DatabaseReference node = DeviceNode(device);
    if (!node.IsValid()) return;
    node.Child("clientLastConection").SetValue(SecondsOfDayUtc(std::chrono::system_clock::now()));
}

void Database::SetDeviceContentState(const Device& device) {
    const DatabaseReference node = DeviceNode(device);
    if (!node.IsValid()) return;
    // Stored as the enum's number, so renumbering its values would change the meaning of records
    // already written.
    node.Child("contentCategory").SetValue(static_cast<int>(device.contentCategory));
}

// ---- connectivity ----

void Database::CheckInternet(std::function<void(bool)> callback) {
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(callback));
    // An answer counts as being online whatever its body says; an error of any kind counts as
    // offline.
    Endpoint::ContentFirebase().Child(Endpoint::ExperienceList).Get(
        [shared](const std::string&) {
            if (*shared) (*shared)(true);
        },
        [shared](const DatabaseError&) {
            if (*shared) (*shared)(false);
        });
}

void Database::ResetForTests() {
    _experiences.reset();
    _experiencesCallback.clear();
    ForgetPlaylist();
    // With the handle empty, the next read without a sign-in service makes a new host.
    g_fallbackHost.Reset();
}

}  // namespace lv
