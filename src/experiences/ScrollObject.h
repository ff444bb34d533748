#pragma once
// A scroll that listens as soon as it opens and adds each recognised phrase to its text;
// it can be burnt (rolled up again). Like the book it listens to the recogniser itself.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/speech/RecognitionResult.h"

namespace lv {

class SpeechRecognizer;
class Text;

class ScrollObject : public Component {
public:
    enum class State { LYING_DOWN = 0, OPENED_RECORDING = 1, OPENED_STOPPED = 2 };
    State state = State::LYING_DOWN;

    Handle<Text> speechText;
    std::string initialText = "say the words...";
    Event<const std::string&> OnPhrase, OnPhraseFail;

    void Open();
    void StartRecord();
    void StopRecord();
    void Burn();
    // Called from the scroll's animations: every drawn part below the scroll off / on.
    void AnimationFadeOut();
    void AnimationFadeIn();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnResult(const RecognitionResult& result, int request);
    void SetRenderersEnabled(bool enabled);

    SpeechRecognizer* _speechRecognition = nullptr;
};

}  // namespace lv
