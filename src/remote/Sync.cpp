/*
 * Keeps this headset's remote record in step with the database: it finds or registers the record,
 * polls it, carries out an action found there and writes the outcome back. Sign-in and scene
 * changes lead to OnUserLogin, which restarts PollingLoop; Poll sends numbered requests, and
 * OnRecord decides which answers to take. That decision rests on _sent, _taken, _heldUntil and
 * _writingSince, which the write operations also move. Database callbacks hold a Handle and do
 * nothing once this component is gone.
 */
#include "remote/Sync.h"

#include <charconv>
#include <ctime>
#include <random>

#include "data/Auth.h"
#include "data/BuildSettings.h"
#include "data/Database.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/Time.h"
#include "platform/fs/Files.h"
#include "platform/settings/Settings.h"

namespace lv {

namespace {

const char* NameOf(GenericAction a) {
    switch (a) {
        case GenericAction::click: return "click";
        case GenericAction::escape: return "escape";
        default: return "idle";
    }
}

const char* NameOf(Content_Categories c) {
    switch (c) {
        case Content_Categories::therapeutic: return "therapeutic";
        case Content_Categories::interactive: return "interactive";
        case Content_Categories::local: return "local";
        case Content_Categories::idle: return "idle";
        case Content_Categories::warning: return "warning";
    }
    return "?";
}

// The current local date and time, as the device writes it.
std::string LocalDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // strftime returns 0 when the text does not fit, and the buffer is then unspecified, so an
    // empty string is returned instead.
    return std::strftime(text, sizeof text, "%c", &local) ? std::string(text) : std::string();
}

}  // namespace

bool Sync::IsSyncUnavailable() { return !BuildSettings::Current().RemoteManagement; }

std::string Sync::ThisDeviceId() {
    std::string id = Settings::GetString(DeviceIdKey);
    // A key of its own in the user's devices: letters and digits only.
    const bool usable = id.size() == 16 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (usable) return id;
    std::random_device random;
    static constexpr char kHex[] = "0123456789abcdef";
    id.clear();
    // Each draw gives one hex digit. The generator's range is a multiple of 16, so the remainder
    // favours no digit.
    for (int i = 0; i < 16; ++i) id += kHex[random() % 16];
    // Stored before it is returned, so later calls give the same id and find the same record.
    Settings::SetString(DeviceIdKey, id);
    return id;
}

void Sync::ResetForTests() {
    CurrentDevice.reset();
    OnWebAction.Clear();
    OnWebGenericAction.Clear();
}

void Sync::Awake() {
    // On the app-wide object, which lives for the whole run.
    Singleton(this, Instance);
}

void Sync::OnDestroy() { SingletonDestroy(this, Instance); }

void Sync::OnEnable() {
    Auth::OnUserLogin.Add(this, &Sync::LoginHandler);
    SceneManager::activeSceneChanged.Add(this, &Sync::OnSceneChanged);
}

void Sync::OnDisable() {
    Auth::OnUserLogin.Remove(this, &Sync::LoginHandler);
    SceneManager::activeSceneChanged.Remove(this, &Sync::OnSceneChanged);
    _loop = {};
}

void Sync::OnSceneChanged(SceneInfo, SceneInfo) {
    if (!IsSyncUnavailable() && Auth::User) OnUserLogin();
}

// Also runs on scene changes, so for an unchanged user it keeps the record and any pending
// look-up, and only restarts the loop.
void Sync::OnUserLogin() {
    if (IsSyncUnavailable()) return;
    // Another user signed in: this headset's record is under that user's devices.
    const std::string user = Auth::User ? Auth::User->localId.value_or("") : std::string();
    if (user != _owner) {
        CurrentDevice.reset();
        _owner = user;
        // Forgets the previous user's pending look-up, which would otherwise make FindOrRegister
        // return early for up to ten seconds.
        _lookupSince = -1;
    }
    if (!CurrentDevice) FindOrRegister();
    RestartLoop();
}

// A write stops counting as pending when its completion sets _writingSince to -1 or when the
// timeout passes: one started at 100 s holds this back until 110 s.
bool Sync::Settled() const {
    return CurrentDevice && CurrentDevice->lastAction != Actions::fromWeb &&
           !(_writingSince >= 0 && Time::Now() - _writingSince < WriteBackTimeout);
}

// This headset's record: read, or made when the user has none for it yet.
void Sync::FindOrRegister() {
    // One look-up at a time (sign-in and a scene change come together); an unanswered one is
    // given up after a while.
    if (_lookupSince >= 0 && Time::Now() - _lookupSince < WriteBackTimeout) return;
    _lookupSince = Time::Now();
    const std::string id = ThisDeviceId();
    const Handle<Sync> self(this);
    Database::GetDevice(
        id,
        [self](Device device) {
            if (!self) return;
            self->_lookupSince = -1;
            // A record that became known during the look-up, for instance through PushAction, is
            // kept. One without an id is ignored, so a later poll looks again.
            if (!CurrentDevice && device.deviceId) CurrentDevice = std::move(device);
        },
        [self, id] {
            if (!self) return;
            self->_lookupSince = -1;
            if (CurrentDevice) return;
            Device device;
            device.deviceId = id;
            // An id starting with 3fa9 gives the nickname "Headset 3fa9".
            device.nickname = "Headset " + id.substr(0, 4);
            device.contentCategory = Content_Categories::idle;
            device.lastAction = Actions::fromClient;
            device.batteryLevel = static_cast<float>(GetBatteryLevel());
            // Set before the write is answered, so polls already have an id to ask for;
            // WriteRecord makes their early answers be dropped.
            CurrentDevice = device;
            Log::Info("registering this headset as device {}", id);
            self->WriteRecord(device);
        });
}

// The old loop is stopped first, so repeated sign-ins and scene changes do not add up to several
// loops polling side by side.
void Sync::RestartLoop() {
    if (_loop) StopRoutine(_loop);
    _loop = IsActiveAndEnabled() ? StartRoutine(PollingLoop()) : RoutineId{};
}

Routine Sync::PollingLoop() {
    for (;;) {
        Poll();
        // A zero or negative interval becomes one second, so a bad setting cannot turn the loop
        // into a request on every frame.
        co_await Seconds(configuration.DeltaTimeSync > 0 ? configuration.DeltaTimeSync : 1);
    }
}

void Sync::Poll() {
    // Without a known record the turn goes to the look-up, which is how an unanswered one gets
    // retried.
    if (!CurrentDevice || !CurrentDevice->deviceId) {
        FindOrRegister();
        return;
    }
    // Numbers start at 1, so the initial 0 in _taken and _heldUntil blocks no answer.
    const uint64_t sequence = ++_sent;
    const Handle<Sync> self(this);
    Database::GetDevice(*CurrentDevice->deviceId, [self, sequence](Device record) {
        if (self) self->OnRecord(sequence, std::move(record));
    });
}

void Sync::OnRecord(uint64_t sequence, Device record) {
    if (IsSyncUnavailable()) return;
    // An answer that went out before one already taken, or before this headset's own last
    // write had landed, is older than what this headset knows: it must not overwrite it (nor
    // carry out again an action already carried out).
    const bool writing = _writingSince >= 0 && Time::Now() - _writingSince < WriteBackTimeout;
    // If answer 7 is taken first, a late answer 6 is dropped. If a write lands when 10 requests
    // have been sent, answers up to 10 are dropped and 11 is the first that can be taken.
    if (sequence <= _taken || sequence <= _heldUntil || writing) {
        Log::Info("remote: an answer older than the device record is dropped");
        return;
    }
    _taken = sequence;
    CurrentDevice = std::move(record);
    if (CurrentDevice->lastAction == Actions::fromWeb) {
        ExecuteAction();
        // Handlers run inside ExecuteAction and may change the shared record, so it is checked
        // again before use.
        if (CurrentDevice) {
            // Marks the action as done. If the stored record kept fromWeb, the next accepted
            // answer would run it again.
            CurrentDevice->lastAction = Actions::none;
            WriteRecord(*CurrentDevice);
        }
    }
    // Reached only for accepted answers, so dropped ones do not refresh the last connection.
    SetOnlineStatus();
}

// Call this as the write is sent and pass the result as its completion. If that never runs, the
// timeout ends the hold, and only requests sent before the write stay barred.
std::function<void()> Sync::HoldAnswersUntilWritten() {
    // Answers to the requests sent until the write lands may still hold the record before it.
    _heldUntil = _sent;
    _writingSince = Time::Now();
    const Handle<Sync> self(this);
    return [self] {
        if (!self) return;
        // Requests sent during the write may have read the old record, so the limit moves up to
        // the count at this moment.
        self->_heldUntil = self->_sent;
        self->_writingSince = -1;
    };
}

// The argument is evaluated before SetDevice is entered, so the hold is in place even if the write
// completes immediately.
void Sync::WriteRecord(const Device& device) { Database::SetDevice(device, HoldAnswersUntilWritten()); }


void Sync::ExecuteAction() {
    if (!CurrentDevice) return;
    if (CurrentDevice->genericAction != GenericAction::idle) {
        const GenericAction action = CurrentDevice->genericAction;
        Log::Info("Execute Generic Action: {}", NameOf(action));
        // Cleared before the handlers run, so the write-back in OnRecord stores idle. The return
        // below means a generic action never also starts content.
        CurrentDevice->genericAction = GenericAction::idle;
        OnWebGenericAction.Invoke(action);
        return;
    }
    Log::Info("Execute Action: {}", NameOf(CurrentDevice->contentCategory));
    // Only these two categories enter the history. The entry is added before the event, so
    // handlers already see it in CurrentDevice.
    if (CurrentDevice->contentCategory == Content_Categories::therapeutic ||
        CurrentDevice->contentCategory == Content_Categories::interactive)
        AddActivityLog(*CurrentDevice);
    OnWebAction.Invoke();
}

void Sync::AddActivityLog(Device& device) {
    // The entry gets a reduced copy without logs; a full copy would nest the whole history inside
    // each new entry.
    Device reduced;
    reduced.ActivityLogs.reset();
    reduced.deviceId = device.deviceId;
    reduced.nickname = device.nickname;
    reduced.contentCategory = device.contentCategory;
    reduced.TherapeuticAudioKey = device.TherapeuticAudioKey;
    reduced.TherapeuticVideoKey = device.TherapeuticVideoKey;
    reduced.InteractiveKey = device.InteractiveKey;
    ActivityLog entry;
    entry.Date = LocalDateTime();
    entry.Device = std::move(reduced);
    if (!device.ActivityLogs) device.ActivityLogs.emplace();
    device.ActivityLogs->push_back(std::move(entry));
    // The ten newest.
    while (device.ActivityLogs->size() > 10) device.ActivityLogs->erase(device.ActivityLogs->begin());
}

void Sync::SetOnlineStatus() {
    if (CurrentDevice) Database::SetDeviceLastConnection(*CurrentDevice);
}

// Answers 0 when the file cannot be read or parsed, with the reason in the log.
int Sync::GetBatteryLevel() {
    std::error_code error;
    const auto text = ReadTextFile(BatteryFile, error);
    if (!text) {
        Log::Info("Failed to read battery power; {}", error ? error.message() : std::string("no such file"));
        return 0;
    }
    const char* begin = text->data();
    const char* end = begin + text->size();
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    while (end > begin && (end[-1] == '\n' || end[-1] == '\r' || end[-1] == ' ')) --end;
    int level = 0;
    const auto [at, ec] = std::from_chars(begin, end, level);
    // Parsing stops at the first character that is not part of the number, so "85%" is rejected
    // here, while "85" with a line end was trimmed above and passes. A value too large for int is
    // reported through ec.
    if (ec != std::errc() || at != end) {
        Log::Info("Failed to read battery power; {:?} is not a whole number", std::string(begin, end));
        return 0;
    }
    return level;
}

void Sync::PushAction(Device device) {
    if (IsSyncUnavailable() || !device.deviceId) return;
    device.batteryLevel = static_cast<float>(GetBatteryLevel());
    // Updated locally before the write is answered, so readers see the new state now; the hold
    // below keeps older answers from undoing it.
    CurrentDevice = device;
    // What it shows, member by member: an action a caregiver wrote meanwhile (its lastAction
    // and genericAction) is not overwritten, and runs at the next poll.
    Database::SetDeviceFields(
        device, {"contentCategory", "TherapeuticVideoKey", "TherapeuticAudioKey", "InteractiveKey", "batteryLevel"},
        HoldAnswersUntilWritten());
}

// Does nothing while the record is unknown, whereas SetContentState waits for it.
void Sync::PushIdle() {
    if (IsSyncUnavailable() || !CurrentDevice) return;
    Device idle = Clone(*CurrentDevice);
    idle.contentCategory = Content_Categories::idle;
    PushAction(std::move(idle));
}

void Sync::SetContentState(Content_Categories state) {
    if (IsSyncUnavailable()) return;
    StartRoutine(SetContentStateCR(state));
}

Routine Sync::SetContentStateCR(Content_Categories state) {
    while (!CurrentDevice) co_await NextFrame();
    // The wait above has no time limit, and the state goes into whichever record is current when
    // it ends.
    CurrentDevice->contentCategory = state;
    Database::SetDeviceContentState(*CurrentDevice);
}

}  // namespace lv
