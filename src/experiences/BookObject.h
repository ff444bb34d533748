#pragma once
// The book of the release ritual: it opens, lays out a page with an instruction, writes
// what the user said on the page and makes its two loose pages fly (into the fire). It
// listens to the recogniser itself, so it sees every recognition, also those started
// through SpeechRecognition.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/speech/RecognitionResult.h"

namespace lv {

class Animator;
class Object;
class PageBook;
class SoundSourceComponent;
class SpeechRecognizer;
class Text;

class BookObject : public Component {
public:
    enum class State { LYING_DOWN = 0, OPENED_STOPPED = 1, OPENED_RECORDING = 2 };
    State state = State::LYING_DOWN;

    // The two loose pages (flag "Fly"), each with its page sound below it.
    Handle<Animator> pageAnimator, pageAnimatorRight;
    Handle<SoundSourceComponent> pageSound, pageSoundRight;
    Handle<Object> pageRecIcon;
    Handle<PageBook> bookController;
    Handle<Text> bookTitle, instructionsText, speechText;
    std::string initialText = "say the words...";

    Event<const std::string&> OnPhrase, OnPhraseFail;

    void Open();
    // Opens after `delay` seconds; a second later both loose pages lie on the book with
    // `initialText` as the instruction.
    Routine _Open(float delay, std::string initialText);
    // A fresh page: the loose pages go, the book turns to its next page, and a second later
    // they lie there again with `initialText`.
    Routine _Respawn(std::string initialText);
    void FlyPage();
    void StartRecord(const std::string& initialText);
    void StopRecord();
    // `phrase` on the page (shown as text, cut to what the page holds).
    void ShowSpeech(const std::string& phrase);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnResult(const RecognitionResult& result, int request);
    void ShowLoosePages(bool shown);
    static void SetText(const Handle<Text>& text, const std::string& value);

    SpeechRecognizer* _speechRecognition = nullptr;
};

}  // namespace lv
