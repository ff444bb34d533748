#pragma once
// Starts an interactive experience: remembers what was chosen and switches to the
// interactive scene, whose loader takes it from there.
#include <memory>

#include "data/Audio.h"
#include "data/Interactive.h"
#include "platform/engine/ResetRegistry.h"

namespace lv {

class InteractiveLoader {
public:
    // Copies of the records: the catalogue may be reloaded while the scene switches.
    static void LoadInteractive(const FbDatabase::Interactive& interactive, const FbDatabase::Audio& music);

    // What the last LoadInteractive asked for (null before the first).
    static std::shared_ptr<const FbDatabase::Interactive> Pending() { return _interactive; }
    static std::shared_ptr<const FbDatabase::Audio> PendingMusic() { return _music; }
    static void ResetForTests();

private:
    static inline std::shared_ptr<const FbDatabase::Interactive> _interactive;
    static inline std::shared_ptr<const FbDatabase::Audio> _music;
    static inline const ResetRegistry::Entry _reset{&ResetForTests};
};

}  // namespace lv
