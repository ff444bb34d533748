#pragma once
// A scenic 360-degree video of the catalogue.
#include "data/Content.h"

namespace lv::FbDatabase {

struct Video : Content {
    std::optional<std::string> Duration;  // display length, such as "2:06"
    bool DisallowGuide = false;           // no guide may be combined with it
    bool Watermarked = false;             // the brand watermark is shown over it

    bool operator==(const Video&) const = default;

    template <class V> void Members(V& v) {
        Content::Members(v);
        v("Duration", Duration);
        v("DisallowGuide", DisallowGuide);
        v("Watermarked", Watermarked);
    }
};

}  // namespace lv::FbDatabase

LV_JSON_EXTERN(lv::FbDatabase::Video);
