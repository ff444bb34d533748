/*
 * Runs the ritual's book: its opening, its page texts, its two loose pages and its recording icon.
 * Routines and direct calls change what the page shows, while recognised speech comes in through
 * the recogniser's event, goes onto the page and is passed on through OnPhrase. The state tells
 * lying, open and recording apart, so Open acts just once. Scene references are looked up at each
 * use, and an absent part is skipped.
 */
#include "experiences/BookObject.h"

#include "experiences/SpokenText.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/media/SoundSourceComponent.h"
#include "platform/speech/SpeechRecognizer.h"
#include "platform/ui/Text.h"
#include "platform/widgets/PageBook.h"

namespace lv {

void BookObject::Start() {
    _speechRecognition = &SpeechRecognizer::Instance();
    // Registered under a key made from this object, so that OnDestroy can remove exactly this
    // handler; left in place, it would call into a destroyed book.
    _speechRecognition->RecognitionSuccess.Add(HandlerKey::Of(this),
                                               [this](const RecognitionResult& r, int request) { OnResult(r, request); });
    _speechRecognition->SetLanguage("en-US");
}

void BookObject::OnDestroy() {
    if (_speechRecognition) _speechRecognition->RecognitionSuccess.Remove(HandlerKey::Of(this));
}

void BookObject::SetText(const Handle<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) {
        t->SetText(value);
        t->GetObject()->SetActive(true);
    }
}

void BookObject::Open() {
    Log::Info("SCROLL OPEN");
    // Opening twice does nothing, so a book already in use keeps its texts and state.
    if (state != State::LYING_DOWN) return;
    if (PageBook* book = bookController.Get()) book->Open();
    SetText(instructionsText, "");
    SetText(speechText, "");
    state = State::OPENED_STOPPED;
}

void BookObject::ShowLoosePages(bool shown) {
    for (const Handle<Animator>& page : {pageAnimator, pageAnimatorRight}) {
        Animator* a = page.Get();
        if (!a) continue;
        a->GetObject()->SetActive(shown);
        // FlyPage leaves the flag set; lowering it here lets the next FlyPage raise it anew.
        if (shown) a->SetBool("Fly", false);
    }
}

Routine BookObject::_Open(float delay, std::string initialText) {
    co_await Seconds(delay);
    Open();
    // Open has just emptied both texts, so the page stays blank for this second until the
    // instruction appears.
    co_await Seconds(1);
    ShowLoosePages(true);
    SetText(instructionsText, initialText);
    SetText(speechText, "");
}

Routine BookObject::_Respawn(std::string initialText) {
    // The flown pages are hidden before the book turns and come back a second later with the flag
    // lowered.
    ShowLoosePages(false);
    if (PageBook* book = bookController.Get()) book->NextPage();
    co_await Seconds(1);
    ShowLoosePages(true);
    SetText(instructionsText, initialText);
    SetText(speechText, "");
}

void BookObject::FlyPage() {
    for (const Handle<Animator>& page : {pageAnimator, pageAnimatorRight})
        if (Animator* a = page.Get()) a->SetBool("Fly", true);
    for (const Handle<SoundSourceComponent>& sound : {pageSound, pageSoundRight})
        if (SoundSourceComponent* s = sound.Get()) s->Source().Play();
}

void BookObject::StartRecord(const std::string& initialText) {
    Log::Info("START REC initText: {}", initialText);
    // A recording still running is ended first, so that the recogniser gets its stop before the
    // new start.
    if (state == State::OPENED_RECORDING) StopRecord();
    SetText(instructionsText, initialText);
    SetText(speechText, "");
    if (_speechRecognition) _speechRecognition->StartRecord(true);
    if (Object* icon = pageRecIcon.Get()) icon->SetActive(true);
    state = State::OPENED_RECORDING;
}

void BookObject::StopRecord() {
    Log::Info("STOP REC");
    if (_speechRecognition) _speechRecognition->StopRecord();
    if (Object* icon = pageRecIcon.Get()) icon->SetActive(false);
    state = State::OPENED_STOPPED;
}

void BookObject::ShowSpeech(const std::string& phrase) { SetText(speechText, SpokenText(phrase)); }

void BookObject::OnResult(const RecognitionResult& result, int) {
    const auto first = LogRecognised(result);
    // An empty result leaves the text on the page as it was.
    if (first && !first->empty()) SetText(speechText, *first);
    // Listeners are called even when nothing was recognised, then with an empty string, so they
    // must accept one.
    OnPhrase.Invoke(first.value_or(std::string()));
}

}  // namespace lv
