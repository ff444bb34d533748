#include "shell/ConnectionChecker.h"

#include <memory>

#include "data/Auth.h"
#include "data/Database.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/Time.h"
#include "shell/OfflineModePopup.h"
#include "shell/PopUpController.h"

namespace lv {

namespace {
// Each test has its own holder, so an answer that comes after the time-out cannot be
// taken for a later test's.
struct Answer {
    bool answered = false;
    bool ok = false;
};
}  // namespace

void ConnectionChecker::Awake() {
    if (!Singleton(this, Instance)) return;
    // Automatic sign-in decides the flag (the data module sits below us).
    Auth::OnOfflineMode.Add(&SetOfflineMode);
    StartRoutine(CheckLoop());
}

void ConnectionChecker::OnDestroy() { SingletonDestroy(this, Instance); }

Routine ConnectionChecker::TestOnce(std::function<void(bool)> done) {
    auto answer = std::make_shared<Answer>();
    auto take = [answer](bool ok) {
        if (answer->answered) return;
        answer->answered = true;
        answer->ok = ok;
    };
    const bool network = !Test;
    if (Test) Test(take);
    else Database::CheckInternet(take);

    // The network answers on the wall clock: on a simulated clock (headless runs) that races
    // ahead, a real request also gets CheckTimeout seconds of wall-clock time.
    const double wallStart = Time::RealtimeSinceStartup();
    float timer = 0;
    auto waiting = [&] {
        if (answer->answered) return false;
        if (timer < CheckTimeout) return true;
        return network && Time::IsSimulated() && Time::RealtimeSinceStartup() - wallStart < CheckTimeout;
    };
    while (waiting()) {
        co_await NextFrame();
        timer += Time::DeltaTime();
    }
    if (done) done(answer->answered && answer->ok);
}

Routine ConnectionChecker::CheckLoop() {
    for (;;) {
        bool ok = false;
        co_await TestOnce([&ok](bool answer) { ok = answer; });
        LastCheckOK = ok;
        if (!LastCheckOK && !OfflineMode) StartRoutine(SwitchToOfflineMode());
        co_await Seconds(CheckInterval);
    }
}

Routine ConnectionChecker::SwitchToOfflineMode() {
    OfflineMode = true;
    // A running content-server sync is not covered.
    if (IsSyncPopupOpen && IsSyncPopupOpen()) co_await While([] { return IsSyncPopupOpen && IsSyncPopupOpen(); });
    if (PopUpController::Instance) PopUpController::Instance->Display<OfflineModePopup>(_offlineModePopup);
}

void ConnectionChecker::ResetForTests() {
    LastCheckOK = true;
    OfflineMode = false;
    Test = {};
    IsSyncPopupOpen = {};
    Instance = nullptr;
}

}  // namespace lv
