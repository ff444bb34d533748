#pragma once
// Offline mode: the flag that says the cloud cannot be reached. The checker tests the cloud
// every CheckInterval seconds for the whole run (each test waits at most CheckTimeout); the
// first failed test while offline mode is off switches it on and shows the offline-mode
// pop-up once. It never switches offline mode off: sign-in does.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"
#include "platform/engine/Template.h"

namespace lv {

class ConnectionChecker : public Component {
public:
    static inline Handle<ConnectionChecker> Instance;

    static constexpr float CheckTimeout = 4.0f;
    static constexpr float CheckInterval = 2.0f;

    // Result of the latest finished test (true before the first one).
    static inline bool LastCheckOK = true;
    static inline bool OfflineMode = false;
    // What automatic sign-in decides (it listens to Auth::OnOfflineMode).
    static void SetOfflineMode(bool offline) { OfflineMode = offline; }

    // The offline-mode pop-up (its root carries an OfflineModePopup).
    Template _offlineModePopup;

    // One test: calls back once with true on success, false on failure (may never call
    // back). Database::CheckInternet unless replaced (tests).
    static inline std::function<void(std::function<void(bool)>)> Test;
    // Whether a content-server sync pop-up is open; the offline-mode pop-up waits for it to
    // close. Set by the content-server sync flow (none: never open).
    static inline std::function<bool()> IsSyncPopupOpen;

    // One test with the time-out: `done` gets the answer, or false once CheckTimeout has
    // passed without one; exactly once either way. Runs as a routine on its host. On a
    // simulated clock a real request waits CheckTimeout of wall-clock time as well.
    static Routine TestOnce(std::function<void(bool)> done);

    // Back to the state at start (Engine::Reset runs it).
    static void ResetForTests();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline const ResetRegistry::Entry _reset{&ResetForTests};
    Routine CheckLoop();
    Routine SwitchToOfflineMode();
};

}  // namespace lv
