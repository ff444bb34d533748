#include "platform/speech/SpeechRecognizer.h"

#include "platform/engine/ResetRegistry.h"
#include "platform/speech/PocketSphinxRecognizer.h"

namespace lv {

namespace {
PocketSphinxRecognizer*& Offline() {
    static PocketSphinxRecognizer* r = nullptr;
    return r;
}

void ResetRecognizer() {
    if (Offline()) Offline()->Reset();
}
}  // namespace

SpeechRecognizer& SpeechRecognizer::Instance() {
    auto& r = Offline();
    if (!r) {
        // Lives for the process: its worker keeps the loaded model across Engine::Reset.
        r = new PocketSphinxRecognizer();
        ResetRegistry::Add(&ResetRecognizer);
    }
    return *r;
}

}  // namespace lv
