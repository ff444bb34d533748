#pragma once
// Remote device management: this headset keeps a Device record under the signed-in user
// ("user_database" / user id / "activeDevices" / device id), reports what it shows and when
// it was last connected, and carries out the actions a caregiver writes into the same record
// (play a scenic video with music, start an interactive experience, back to the menu, click,
// escape). Behind the build setting "RemoteManagement", off by default: while it is off,
// IsSyncUnavailable answers true and nothing is read, written or carried out.
//
// Answers of the polling loop may overlap (a request is not awaited): an answer older than
// one already taken, or read before this headset's own last write (the write-back of an
// action it carried out, a report of what it shows) had landed, is dropped; so a newer record
// is never overwritten and every action runs once.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "data/Device.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"
#include "platform/engine/Scene.h"

namespace lv {

class Sync : public Component {
public:
    static inline Handle<Sync> Instance;
    // This headset's record as last read; none until it is known.
    static inline std::optional<Device> CurrentDevice;
    static inline Event<> OnWebAction;
    static inline Event<GenericAction> OnWebGenericAction;

    struct Configuration {
        float DeltaTimeSync = 1;  // seconds between polls
    } configuration;

    // The stored id of this headset (made once, random) and the file of its battery level.
    static constexpr const char* DeviceIdKey = "RemoteDeviceId";
    static inline std::string BatteryFile = "/sys/class/power_supply/battery/capacity";
    // Longest wait for the write-back of an action before polls may act again.
    static constexpr double WriteBackTimeout = 10;

    static bool IsSyncUnavailable();
    static std::string ThisDeviceId();

    // The changed copy of this headset's record (what it shows now): written to the cloud.
    void PushAction(Device device);
    // The idle state of the main menu, once the record is known.
    void PushIdle();
    // Writes only the content state, once the record is known.
    void SetContentState(Content_Categories state);
    void OnUserLogin();
    void RestartLoop();
    void ExecuteAction();
    static void AddActivityLog(Device& device);
    void SetOnlineStatus();
    static int GetBatteryLevel();

    // The record is known, no action waits and this headset's last write has landed.
    bool Settled() const;

    // An answer of the polling loop: `sequence` numbers the requests in the order they went.
    void OnRecord(uint64_t sequence, Device record);

    static void ResetForTests();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Routine PollingLoop();
    Routine SetContentStateCR(Content_Categories state);
    void Poll();
    void FindOrRegister();
    void OnSceneChanged(SceneInfo, SceneInfo);
    void LoginHandler() { OnUserLogin(); }
    // Writes this headset's record; answers read before the write lands are dropped.
    void WriteRecord(const Device& device);
    // Starts dropping the answers read before a write of this headset lands; the write's
    // completion ends it.
    std::function<void()> HoldAnswersUntilWritten();

    RoutineId _loop{};
    uint64_t _sent = 0;        // requests sent
    uint64_t _taken = 0;       // the newest answer taken
    uint64_t _heldUntil = 0;   // answers to requests up to this one predate this headset's last write
    double _writingSince = -1;  // app time of a write not yet answered
    double _lookupSince = -1;   // app time of a look-up of this headset's record not yet answered
    std::string _owner;         // the user whose devices CurrentDevice is among
    static inline const ResetRegistry::Entry _reset{&ResetForTests};
};

}  // namespace lv
