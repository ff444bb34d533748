#include "experiences/BookObject.h"
#include "experiences/FirePit.h"
#include "experiences/InteractiveLoader.h"
#include "layout/BookLayout.h"
#include "layout/ExperienceTemplates.h"
#include "layout/FireLayout.h"
#include "layout/SpeechRecognitionLayout.h"
#include "platform/engine/Object.h"
#include "platform/media/SoundResources.h"
#include "platform/media/SoundSourceComponent.h"
#include "shell/BrandManager.h"

namespace lv {

// The fire pit: the walk and the closing on the item's videos; between them the book on its
// lectern ahead and the fire beyond it on the right, where the pages fly.
InteractiveTemplate FirePitTemplate() {
    return {"firepit", Template("FirePit", [](Object& root) {
                EnsureSpeechRecognition();
                auto* pit = root.AddComponent<FirePit>();
                pit->Id = "firepit";
                Object* main = Object::Create("ChapterTwo", &root);
                // A phone's portrait view is narrow: the book stands further away, in the middle.
                const bool vr = BrandManager::IsVR();
                const Vec3 fireAt{0.8f, -1.2f, 3.0f}, bookAt = vr ? Vec3{-0.25f, -0.42f, 1.35f} : Vec3{0, -0.45f, 1.9f};
                Object* fire = Object::Create("Pit", main);
                fire->localPosition = fireAt;
                BuildFire(fire);
                auto* crackle = fire->AddComponent<SoundSourceComponent>();
                crackle->Source().SetLoop(true);
                crackle->Source().SetVolume(0.5f);
                crackle->Source().SetClip(SoundResources::Load("SFX/Fire Crackle"));
                Object* stand = Object::Create("BookStand", main);
                stand->localPosition = bookAt;
                // The pages end in the flames, a little above the ground.
                pit->_chapterTwo.Book = Handle<BookObject>(BuildBook(stand, fireAt + Vec3{0, 0.35f, 0} - bookAt));
                pit->_chapterTwo.Main = Handle<Object>(main);
                pit->_chapterTwo.Crackle = Handle<SoundSourceComponent>(crackle);
                main->SetActive(false);
            })};
}

}  // namespace lv
