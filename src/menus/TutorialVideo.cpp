#include "menus/TutorialVideo.h"

#include <filesystem>

#include "data/Database.h"
#include "data/LocalMetadata.h"
#include "input/BackController.h"
#include "menus/TabController.h"
#include "platform/media/MediaPlayerComponent.h"
#include "platform/ui/Image.h"
#include "store/ContentDownloader.h"

namespace lv {

bool OpenTutorial(MediaPlayerComponent& player) {
    const auto& tutorial = LocalMetadata::Tutorial();
    // The built-in entry has no catalogue hash: the app installs it as "tutorial".
    std::string path = ContentDownloader::GetLocalVersion(tutorial) >= 0
                           ? ContentDownloader::LocalDataPathOrUrl(tutorial)
                           : (std::filesystem::path(Database::StaticAudioPath()) / "tutorial.mp3").string();
    return player.Player().OpenMedia(MediaPathType::AbsolutePathOrUrl, path, true);
}

void ShowPicture(MediaPlayerComponent& player, Image* display) {
    if (!display) return;
    const TexturePtr& picture = player.Player().Texture();
    const bool shown = picture && !picture->Empty();
    display->texture = shown ? picture : nullptr;
    // Without a picture an image would draw a plain rectangle.
    if (display->Enabled() != shown) display->SetEnabled(shown);
}

namespace {
// The back handler of a tutorial screen, a type of its own so that the screen can tell
// whether the handler in place is still its own.
struct TutorialBack {
    Handle<TutorialVideo> screen;
    bool operator()() const { return screen ? screen->Back() : false; }
};
}  // namespace

void TutorialVideo::Awake() {
    if (MediaPlayerComponent* p = player.Get()) p->Player().Events.Add(this, &TutorialVideo::OnPlayerEvent);
}

void TutorialVideo::OnDestroy() {
    if (MediaPlayerComponent* p = player.Get()) p->Player().Events.Remove(this, &TutorialVideo::OnPlayerEvent);
}

void TutorialVideo::OnPlayerEvent(MediaPlayer*, MediaEvent e, int) {
    if (e == MediaEvent::FinishedPlaying) Back();
}

void TutorialVideo::OnEnable() {
    if (MediaPlayerComponent* p = player.Get()) OpenTutorial(*p);
    BackController::OnBack = TutorialBack{Handle<TutorialVideo>(this)};
}

void TutorialVideo::OnDisable() {
    if (MediaPlayerComponent* p = player.Get()) p->Player().CloseMedia();
    if (Image* d = display.Get()) {
        d->texture = nullptr;
        d->SetEnabled(false);
    }
    // Only while no other screen has taken the back button since.
    if (const auto* mine = BackController::OnBack.target<TutorialBack>(); mine && mine->screen.Get() == this)
        BackController::OnBack = nullptr;
}

void TutorialVideo::LateUpdate() {
    if (MediaPlayerComponent* p = player.Get()) ShowPicture(*p, display.Get());
}

bool TutorialVideo::Back() {
    if (TabController* tabs = tabController.Get()) tabs->ChangeToLastTab();
    return true;
}

}  // namespace lv
