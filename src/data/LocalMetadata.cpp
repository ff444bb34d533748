/*
 * Builds two fixed entries in code, each by a lambda that runs on the first call; later calls
 * return the same object.
 */
#include "data/LocalMetadata.h"

namespace lv {

const FbDatabase::Video& LocalMetadata::Tutorial() {
    static const FbDatabase::Video tutorial = [] {
        FbDatabase::Video v;
        v.ContentType = FbDatabase::ContentType::Video;
        v.Id = "@tutorial";
        v.Brands = std::nullopt;
        v.Title = "How to Use LumivaleVR";
        v.Size = 246;
        v.Version = 1559929947;
        v.Duration = "2:06";
        // FileStorage is copied into the string here, so later changes to it do not reach this
        // entry. The %2F is an escaped slash, keeping "local/tutorial.jpg" a single path segment.
        v.ThumbnailUrl = FileStorage + "local%2Ftutorial.jpg?alt=media";
        v.Url = FileStorage + "local%2Ftutorial.mp4?alt=media";
        return v;
    }();
    return tutorial;
}

const FbDatabase::Audio& LocalMetadata::NoGuide() {
    static const FbDatabase::Audio none = [] {
        FbDatabase::Audio a;
        a.ContentType = FbDatabase::ContentType::Guide;
        a.Id = "@noguide";
        a.Brands = std::nullopt;
        a.Title = "None";
        a.ThumbnailUrl = FileStorage + "local%2Fnone.png?alt=media";
        a.Url = std::nullopt;
        return a;
    }();
    return none;
}

}  // namespace lv
