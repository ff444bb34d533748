/*
 * Runs the phone tutorial panel: enabling it allows rotation and opens the media, each late update
 * passes the player's picture to the display, and disabling it returns to portrait and closes the
 * media. The player subscription lasts from Awake to OnDestroy, not just while the panel is on.
 */
#include "menus/MobileTutorialVideo.h"

#include "menus/TutorialVideo.h"
#include "menus/mobileBackController.h"
#include "platform/media/MediaPlayerComponent.h"
#include "platform/ui/Image.h"
#include "platform/xr/PhoneInput.h"

namespace lv {

void MobileTutorialVideo::Awake() {
    if (MediaPlayerComponent* p = player.Get()) p->Player().Events.Add(this, &MobileTutorialVideo::OnPlayerEvent);
}

void MobileTutorialVideo::OnDestroy() {
    if (MediaPlayerComponent* p = player.Get()) p->Player().Events.Remove(this, &MobileTutorialVideo::OnPlayerEvent);
}

// An event arriving while the panel is disabled is ignored, so a late finish cannot trigger a
// second step back.
void MobileTutorialVideo::OnPlayerEvent(MediaPlayer*, MediaEvent e, int) {
    // From the tutorial the navigation goes back home.
    if (e == MediaEvent::FinishedPlaying && IsActiveAndEnabled()) mobileBackController::GoBack();
}

void MobileTutorialVideo::OnEnable() {
    PhoneInput::SetRequestedOrientation(ScreenOrientation::AutoRotation);
    if (MediaPlayerComponent* p = player.Get()) OpenTutorial(*p);
}

void MobileTutorialVideo::OnDisable() {
    PhoneInput::SetRequestedOrientation(ScreenOrientation::Portrait);
    if (MediaPlayerComponent* p = player.Get()) p->Player().CloseMedia();
    if (Image* d = display.Get()) {
        // Drop the picture, so the last frame is not left on the display.
        d->texture = nullptr;
        d->SetEnabled(false);
    }
}

void MobileTutorialVideo::LateUpdate() {
    if (MediaPlayerComponent* p = player.Get()) ShowPicture(*p, display.Get());
}

}  // namespace lv
