#pragma once
// The two built-in catalogue entries that are not in the catalogue file.
#include <string>

#include "data/Audio.h"
#include "data/Video.h"

namespace lv {

class LocalMetadata {
public:
    // Where the built-in entries' files live (the shared content project's file storage).
    // Change it before the first use of Tutorial or NoGuide to point at another store.
    static inline std::string FileStorage =
        "https://firebasestorage.googleapis.com/v0/b/lumivale-content.appspot.com/o/";

    // The tutorial video, Id "@tutorial", shown to every brand.
    static const FbDatabase::Video& Tutorial();
    // The "no guide" entry, Id "@noguide": a guide without a media address.
    static const FbDatabase::Audio& NoGuide();
};

}  // namespace lv
