/*
 * Holds what does not depend on how media is decoded: the picture's texture, the building of paths
 * and the event names.
 */
#include "platform/media/MediaPlayer.h"

namespace lv {

MediaPlayer::MediaPlayer() : MediaClient("media player"), _texture(std::make_shared<lv::Texture>()) {
    // Zero size stands for no picture yet.
    _texture->width = _texture->height = 0;
}

MediaPlayer::~MediaPlayer() = default;

std::string MediaPlayer::ResolvePath(MediaPathType type, const std::string& path) {
    if (path.empty()) return {};
    if (type == MediaPathType::AbsolutePathOrUrl) return path;
    const std::string& folder = MediaSystem::MediaFolder();
    // With no folder set the name is used as it is, so a relative one depends on the working
    // directory.
    if (folder.empty()) return path;
    // A leading slash does not make the name absolute here: "/a.mp4" in "media" gives
    // "media/a.mp4", the same as "a.mp4".
    if (folder.back() == '/' || path.front() == '/') return folder + path;
    return folder + "/" + path;
}

const char* MediaEventName(MediaEvent e) {
    switch (e) {
        case MediaEvent::MetaDataReady: return "MetaDataReady";
        case MediaEvent::ReadyToPlay: return "ReadyToPlay";
        case MediaEvent::Started: return "Started";
        case MediaEvent::FirstFrameReady: return "FirstFrameReady";
        case MediaEvent::FinishedPlaying: return "FinishedPlaying";
        case MediaEvent::Closing: return "Closing";
        case MediaEvent::Error: return "Error";
        case MediaEvent::StartedSeeking: return "StartedSeeking";
        case MediaEvent::FinishedSeeking: return "FinishedSeeking";
    }
    return "?";
}

}  // namespace lv
