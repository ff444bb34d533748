#pragma once
// The pop-up that mirrors a content server's package into the on-device store: it finds
// the server, reads its package, matches it with the catalogue, shows the counts, the free
// space and the net size, and on the sync button deletes what the package does not keep and
// downloads what is missing or out of date, one item after the other.
//
// While one is open the connectivity checker holds back the offline-mode pop-up.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "contentserver/Package.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"
#include "shell/Common.h"
#include "shell/IPopUp.h"
#include "store/ContentDownloader.h"

namespace lv {

class Button;
class Text;

class CSSyncPopup : public Component, public IPopUp {
public:
    // Set in the pop-up's template.
    Handle<Text> videosText;
    Handle<Text> audiosText;
    Handle<Text> guidesText;
    Handle<Text> freeSpaceText;
    Handle<Text> netSizeText;
    Handle<Text> statusText;
    Handle<Button> syncButton;
    Handle<Button> closeButton;

    // Without a byte for this long, a transfer counts as stalled (the server's machine went
    // away without closing the connection). Wall-clock seconds, also on a simulated clock.
    static inline double StallTimeout = 30;
    // The free-space query; none: the data folder's storage (tests set their own).
    static inline std::function<int64_t()> FreeSpaceQuery;

    // From the creation of a sync pop-up until it is destroyed.
    static bool IsOpen() { return _open > 0; }
    // After every sync that changed the store (finished or stopped early).
    static inline Event<> OnSynced;

    void SetUpPopUp(std::function<void()> close) override;

    const std::optional<Package>& GetPackage() const { return _package; }
    int64_t FreeSpace() const { return _freeSpace; }
    bool Syncing() const { return _syncing; }

    // "Downloading item 2 of 5" and, with a progress report, its second line
    // "1.5 MB/s,  42.5%".
    static std::string ItemStatus(size_t index, size_t count);
    static std::string ProgressStatus(size_t index, size_t count, const std::string& speed, float percent);
    // The free space the sync may use, in bytes: whole mebibytes of the data folder's storage.
    static int64_t QueryFreeSpace();

    // Back to the defaults: no hooks, no listeners, none open (Engine::Reset runs it).
    static void ResetStatics();
    static inline const ResetRegistry::Entry _reset{&ResetStatics};

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Routine Getting();
    void Reading(const FbDatabase::Experiences& experiences);
    void StartSync();
    Routine SyncRoutine(std::shared_ptr<const FbDatabase::Experiences> catalogue);
    void SetText(const Handle<Text>& text, const std::string& value);
    void SetInteractable(const Handle<Button>& button, bool value);
    void Close();

    std::function<void()> _close;
    std::optional<Package> _package;
    std::shared_ptr<const FbDatabase::Experiences> _catalogue;  // ContentDict points into it
    int64_t _freeSpace = 0;
    bool _syncing = false;
    bool _counted = false;
    std::string _transferDir;  // item folder of the transfer under way, if any
    static inline int _open = 0;
};

}  // namespace lv
