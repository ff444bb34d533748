/*
 * Runs a scroll through three states while it collects speech. Open leads from LYING_DOWN to
 * OPENED_RECORDING, StopRecord to OPENED_STOPPED, and Burn back to LYING_DOWN, from where it can
 * be opened again. Results arrive apart from these calls, through the handlers that Start puts on
 * the shared recogniser, and OnResult adds them to the text and raises OnPhrase.
 */
#include "experiences/ScrollObject.h"

#include "experiences/SpokenText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/render/SceneRenderers.h"
#include "platform/speech/SpeechRecognizer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace lv {

void ScrollObject::Start() {
    _speechRecognition = &SpeechRecognizer::Instance();
    _speechRecognition->RecognitionSuccess.Add(HandlerKey::Of(this),
                                               [this](const RecognitionResult& r, int request) { OnResult(r, request); });
    // A failed recording only leaves a line in the log.
    _speechRecognition->RecordFailed.Add(HandlerKey::Of(this),
                                         [](const std::string& why) { Log::Warning("Speech recording failed: {}", why); });
    _speechRecognition->SetLanguage("en-US");
}

void ScrollObject::OnDestroy() {
    // The pointer is null until Start has run, so there may be nothing to unhook.
    if (!_speechRecognition) return;
    _speechRecognition->RecognitionSuccess.Remove(HandlerKey::Of(this));
    _speechRecognition->RecordFailed.Remove(HandlerKey::Of(this));
}

void ScrollObject::Open() {
    Log::Info("SCROLL OPEN");
    if (state != State::LYING_DOWN) return;
    if (Text* t = speechText.Get()) t->SetText(initialText);
    StartRecord();
    state = State::OPENED_RECORDING;
}

void ScrollObject::StartRecord() {
    Log::Info("START REC");
    // A recording still going on is ended first, so that StartRecord also serves as a restart.
    if (state == State::OPENED_RECORDING) StopRecord();
    if (_speechRecognition) _speechRecognition->StartRecord(true);
    state = State::OPENED_RECORDING;
}

void ScrollObject::StopRecord() {
    Log::Info("STOP REC");
    if (_speechRecognition) _speechRecognition->StopRecord();
    state = State::OPENED_STOPPED;
}

void ScrollObject::Burn() {
    Log::Info("SCROLL BURN");
    // The order matters: StopRecord leaves OPENED_STOPPED behind, which the next test then turns
    // into LYING_DOWN. A scroll already lying down stays as it is.
    if (state == State::OPENED_RECORDING) StopRecord();
    if (state == State::OPENED_STOPPED) state = State::LYING_DOWN;
}

void ScrollObject::AnimationFadeOut() { SetRenderersEnabled(false); }
void ScrollObject::AnimationFadeIn() { SetRenderersEnabled(true); }

void ScrollObject::SetRenderersEnabled(bool enabled) {
    Object* root = GetObject();
    if (!root) return;
    for (SceneMesh* mesh : root->GetComponentsInChildren<SceneMesh>(true)) mesh->SetEnabled(enabled);
    for (Graphic* g : root->GetComponentsInChildren<Graphic>(true)) g->SetEnabled(enabled);
}

void ScrollObject::OnResult(const RecognitionResult& result, int) {
    const auto first = LogRecognised(result);
    // A phrase made of nothing but spaces or control characters comes back empty and is not added.
    // After "let go" replaces initialText, "of fear" makes it "let go of fear"; the whole is cut
    // at 200 * 4 = 800 characters.
    if (Text* t = speechText.Get(); t && first && !first->empty()) {
        // Each phrase joins what the scroll holds, one space between.
        const std::string joined = t->GetText() == initialText ? *first : t->GetText() + " " + *first;
        t->SetText(SpokenText(joined, kSpokenTextMax * 4));
    }
    // Raised for an empty recognition too, with an empty string, so listeners must expect one.
    OnPhrase.Invoke(first.value_or(std::string()));
}

}  // namespace lv
