/*
 * Makes the persistent speech object on first use and returns the existing one after that. The
 * indicator is a canvas below that object, so it lives as long as the speech component that holds
 * a handle to it. Only the canvas set-up and the pill's placing differ between headset and phone;
 * icon and text are shared.
 */
#include "layout/SpeechRecognitionLayout.h"

#include "experiences/PlatformSpeechRecognition.h"
#include "layout/Widgets.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/render/Icons.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "shell/BrandManager.h"

namespace lv {

PlatformSpeechRecognition* EnsureSpeechRecognition() {
    // A null Instance and one of another class both fail the cast, and then a new object is built.
    if (auto* live = dynamic_cast<PlatformSpeechRecognition*>(SpeechRecognition::Instance.Get())) return live;
    using namespace widgets;
    BuildScope scope;
    Object* root = Object::Create("SpeechRecognition");
    root->DontDestroyOnLoad();

    const bool vr = BrandManager::IsVR();
    Canvas* canvas = Ui::CreateCanvas("RecordingIndicator", vr ? RenderMode::WorldSpace : RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(40);
    Object* indicator = canvas->GetObject();
    indicator->SetParent(root);
    const Sizes& m = Metrics();
    const Vec2 size{m.control * 6, m.control * 1.4f};
    Object* pill = nullptr;
    if (vr) {
        Ui::RectOf(indicator)->SetSizeDelta(size);
        indicator->localPosition = {0, -0.6f, PlatformSpeechRecognition::IndicatorDistance};
        indicator->localScale = {0.003f, 0.003f, 0.003f};
        pill = Panel(indicator, "Panel", Surface::Dialog);
        Place(pill);
    } else {
        canvas->SetScaleMode(ScaleMode::ScaleWithScreenSize);
        canvas->SetReferenceResolution({1080, 1920});
        pill = Panel(indicator, "Panel", Surface::Dialog);
        // The pill hangs one pad below the top edge: with control 100 and pad 20 it is 600 by 140,
        // centred at -90, and spans -20 to -160.
        Place(pill, {0.5f, 1}, {0.5f, 1}, Centred(size, {0, -m.pad - size.y / 2}));
    }
    Place(IconGlyph(pill, "Icon", Icon::Voice, m.iconLarge, ColorType::secondary), {0, 0.5f}, {0, 0.5f},
          Centred({m.iconLarge, m.iconLarge}, {m.pad + m.iconLarge / 2, 0}));
    Text* label = Label(pill, "Text", "Listening\u2026", Style::Title, TextAnchor::MiddleLeft);
    Place(label, {0, 0}, {1, 1}, {m.pad * 2 + m.iconLarge, 0, -m.pad, 0});

    auto* speech = root->AddComponent<PlatformSpeechRecognition>();
    speech->_recordingObject = Handle<Object>(indicator);
    return speech;
}

}  // namespace lv
