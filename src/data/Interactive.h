#pragma once
// An interactive experience: its own videos and voice tracks, addressed by position.
#include "data/Audio.h"
#include "data/Video.h"

namespace lv::FbDatabase {

struct Interactive : Content {
    std::optional<std::string> Description;
    std::optional<std::vector<Video>> Videos;
    std::optional<std::vector<Audio>> Audios;
    TagList CommonAudios;  // Ids of music tracks offered with it; the first is the default
    TagList CommonVideos;  // addresses of further videos

    bool operator==(const Interactive&) const = default;

    // PreviewUrl, else the first own video's Url, else the first of CommonVideos.
    std::optional<std::string> AutoPreviewUrl() const override;

    template <class V> void Members(V& v) {
        Content::Members(v);
        v("Description", Description);
        v("Videos", Videos);
        v("Audios", Audios);
        v("CommonAudios", CommonAudios);
        v("CommonVideos", CommonVideos);
    }
};

}  // namespace lv::FbDatabase

LV_JSON_EXTERN(lv::FbDatabase::Interactive);
