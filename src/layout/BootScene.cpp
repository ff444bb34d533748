#include "layout/BootScene.h"

#include "audio/PlaylistManager.h"
#include "contentserver/CSClient.h"
#include "layout/BrandAndPopUps.h"
#include "layout/InterfaceSoundsLayout.h"
#include "layout/LoadingOverlay.h"
#include "layout/PlayerRig.h"
#include "layout/StartSceneLayout.h"
#include "layout/VideoSceneLayout.h"
#include "menus/SyncActions.h"
#include "platform/engine/Object.h"
#include "remote/Sync.h"
#include "shell/GlobalUtils.h"
#include "shell/LoadScene.h"
#include "shell/SceneController.h"
#include "store/ContentDownloader.h"
#include "store/ImageDownloader.h"

namespace lv {

void BuildBootScene() {
    Object* app = Object::Create("App");
    app->AddComponent<GlobalUtils>();
    auto* scenes = app->AddComponent<SceneController>();
    scenes->_scenes = {{"start"}, {"main"}, {"video"}, {"interactive"}};
    // The brand first: the screens below take their colours from its theme as they are built.
    BuildBrandAndPopUps(app);
    BuildLoadingOverlay(app);
    BuildPlayerRig(app);
    BuildSignInAndConnectivity(app);
    app->AddComponent<ContentDownloader>();
    app->AddComponent<ImageDownloader>();
    app->AddComponent<CSClient>();
    BuildPlaybackServices(app);
    // Remote management (switched off unless the build settings turn it on).
    app->AddComponent<Sync>();
    app->AddComponent<SyncActions>();
    BuildInterfaceSounds(app);
    app->AddComponent<PlaylistManager>();

    Object::Create("Bootstrap")->AddComponent<LoadScene>();
}

}  // namespace lv
