// SpeechRecognition over the offline recogniser, the book and the scroll: what each does
// with a result, the time-out, the development shortcut, failures, and phrases that must be
// shown as text. Results are raised through the recogniser's own event where a test needs
// one at a set moment; the recogniser itself hears real speech in its own tests and in the
// fire pit's.
#include <gtest/gtest.h>

#include "experiences/BookObject.h"
#include "experiences/PlatformSpeechRecognition.h"
#include "experiences/ScrollObject.h"
#include "experiences/SpokenText.h"
#include "input/FollowCameraExtension.h"
#include "layout/BookLayout.h"
#include "layout/SpeechRecognitionLayout.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/media/MediaSystem.h"
#include "platform/media/Microphone.h"
#include "platform/speech/SpeechModel.h"
#include "platform/speech/SpeechRecognizer.h"
#include "platform/ui/Text.h"
#include "platform/widgets/PageBook.h"
#include "platform/xr/XrDevice.h"
#include "shell/BrandManager.h"

namespace lv {
namespace {

using Phrases = std::vector<std::string>;

// Raises made-up results on the recogniser's success event and follows them outwards: the speech
// object answers a recording once through the static OnAlternatives, while the book and the scroll
// write what they hear as text. The base fixture gives simulated time, a silent headless
// microphone and a listener that gathers the answers in heard; the book's fixture adds a book on a
// stand. A recording that hears nothing, or cannot start, still answers with a fixed phrase, so
// that its listeners are not left waiting. Engine, microphone, model folder and development flag
// are shared static state, which the fixture sets and puts back around each test.
RecognitionResult Result(std::vector<std::pair<std::string, float>> alternatives) {
    SpeechResult r;
    for (auto& [text, confidence] : alternatives) r.alternatives.push_back({text, confidence});
    return {{r}};
}

class SpeechTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // Time moves by 0.02 s a frame and not with the wall clock, so the 25 s time-out is 1250
        // frames and takes no real waiting.
        Time::UseSimulated(0.02f);
        MediaSystem::SetHeadless(true);
        XrDevice::SetDevelopment(false);
        SpeechModel::SetModelDir({});
        SpeechModel::SetDomainDir(LV_SOURCE_DIR "/assets/speech");
        Microphone::SetPermission(true);
        Microphone::SetHeadlessInput(nullptr);  // a quiet room
        // Chosen before the speech object is made, because the tests expect the headset's
        // indicator on it, the one that follows the viewer.
        BrandManager::SetFormFactor(true);  // the headset
        speech = EnsureSpeechRecognition();
        SpeechRecognition::OnAlternatives.Add(HandlerKey::Of(this), [this](const Phrases& p) { heard.push_back(p); });
        Engine::Frame();
    }
    void TearDown() override {
        Engine::Reset();
        Microphone::End();
        // SetUp does not touch availability, so a test that takes the microphone away depends on
        // it being given back here or in its own body.
        Microphone::SetAvailable(true);
        SpeechModel::SetModelDir({});
        XrDevice::SetDevelopment(false);
    }
    // Raises the event whether or not a recording is on, which is how the tests deliver results
    // that come too late.
    static void Recognised(const RecognitionResult& r) { SpeechRecognizer::Instance().RecognitionSuccess.Invoke(r, 1); }
    bool IndicatorShown() const { return speech->_recordingObject->ActiveInHierarchy(); }

    PlatformSpeechRecognition* speech = nullptr;
    std::vector<Phrases> heard;
};

TEST_F(SpeechTest, PhrasesComeMostConfidentFirstAndAnEmptyResultIsNone) {
    // No results at all give an empty list, while a result without alternatives gives the single
    // phrase "-". Callers can therefore tell silence from a result with no words.
    EXPECT_EQ(PlatformSpeechRecognition::Phrases({}), Phrases{});
    EXPECT_EQ(PlatformSpeechRecognition::Phrases({{SpeechResult{}}}), Phrases{"-"});
    // Sorted by falling confidence, and equals keep their order: 0.9 moves to the front, and of
    // the two at 0.4 "my hip" stays ahead of "my hat".
    EXPECT_EQ(PlatformSpeechRecognition::Phrases(Result({{"my hip", 0.4f}, {"my heart", 0.9f}, {"my hat", 0.4f}})),
              (Phrases{"my heart", "my hip", "my hat"}));
}

TEST_F(SpeechTest, ARecordingEndsWithItsFirstResultAndIgnoresEmptyOnes) {
    // The headset's indicator keeps in front of the viewer, 4 m ahead, re-centred beyond 1 m.
    const Follow* follow = speech->_recordingObject->GetComponent<Follow>();
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->distance, PlatformSpeechRecognition::IndicatorDistance);
    // The limit is held squared, to be compared with a squared distance; 1 m happens to give 1,
    // but 2 m would have to be written as 4.
    EXPECT_EQ(follow->sqrThreshold, 1.f);
    speech->Record();
    EXPECT_TRUE(speech->IsRecording());
    EXPECT_TRUE(SpeechRecognizer::Instance().IsRecording());
    EXPECT_TRUE(IndicatorShown());
    Recognised({});  // heard, nothing in it: still listening
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(speech->IsRecording());
    Recognised(Result({{"my left knee", 0.6f}}));
    EXPECT_EQ(heard, (std::vector<Phrases>{{"my left knee"}}));
    // The first result with words in it ends everything together: the speech object's own state,
    // the recogniser underneath and the indicator.
    EXPECT_FALSE(speech->IsRecording());
    EXPECT_FALSE(SpeechRecognizer::Instance().IsRecording());
    EXPECT_FALSE(IndicatorShown());
    // After Stop (or the end of a recording) a late result finds no one.
    Recognised(Result({{"late", 0.9f}}));
    speech->Record();
    speech->Stop();
    Recognised(Result({{"later", 0.9f}}));
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(SpeechTest, NoSpeechIn25SecondsAnswersTheTimeOutPhraseOnce) {
    speech->Record();
    // Looks at 24.5 s and then at 25.5 s, so the answer has to fall between the two, with room for
    // frame rounding.
    Engine::RunFor(PlatformSpeechRecognition::TimeOutSeconds - 0.5);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(speech->IsRecording());
    Engine::RunFor(1);
    EXPECT_EQ(heard, (std::vector<Phrases>{{"Error: no message detected"}}));
    EXPECT_FALSE(speech->IsRecording());
    EXPECT_FALSE(IndicatorShown());
    // A result that comes in late, after the time-out has answered, is not a second answer.
    Recognised(Result({{"too late", 0.9f}}));
    EXPECT_EQ(heard.size(), 1u);

    // A new recording has its own 25 s: the old time-out does not cut it short.
    speech->Record();
    Engine::RunFor(10);
    // Recording again while still recording starts the wait afresh. Counted from the first call,
    // this one comes at 10 s and the check after it at 33 s, past the old limit of 25 s but short
    // of the new one at 35 s; the last 3 s reach 36 s and bring the second answer.
    speech->Record();
    Engine::RunFor(PlatformSpeechRecognition::TimeOutSeconds - 2);  // the first one's 25 s are long past
    EXPECT_EQ(heard.size(), 1u);
    Engine::RunFor(3);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(SpeechTest, AListenerThatRecordsAgainKeepsItsNewRecording) {
    // One-shot handlers that subscribe again from their callback (as the experiences do).
    int answers = 0;
    std::function<void()> listen = [&] {
        // Each round gets a key of its own, from the address of the counter and the numbers 1, 2
        // and 3 in turn, so removing one round's handler cannot take out the next one.
        const HandlerKey key = HandlerKey::Of(&answers, reinterpret_cast<const void*>(static_cast<uintptr_t>(answers + 1)));
        // The key is captured by value because the local is gone by the time the handler runs; the
        // counter and the function outlive the calls and are taken by reference.
        SpeechRecognition::OnAlternatives.Add(key, [&, key](const Phrases&) {
            SpeechRecognition::OnAlternatives.Remove(key);
            // The first and second answers listen and record again; the third brings the counter
            // to 3 and stops, which is why no recording is left on at the end.
            if (++answers < 3) {
                listen();
                speech->Record();
            }
        });
    };
    listen();
    speech->Record();
    Recognised(Result({{"one", 1}}));
    // The old recording has to be closed before the listeners are called. Closed after them, it
    // would take the new recording that a listener has just begun down with it.
    EXPECT_TRUE(speech->IsRecording()) << "the listener's new recording goes on";
    Recognised(Result({{"two", 1}}));
    Recognised(Result({{"three", 1}}));
    EXPECT_EQ(answers, 3);
    EXPECT_FALSE(speech->IsRecording());
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(SpeechTest, TheDevelopmentEnvironmentAnswersAtOnceWithoutRecording) {
    XrDevice::SetDevelopment(true);
    speech->Record();
    // Checked with no frame in between, so the answer must be given inside Record itself.
    EXPECT_EQ(heard, (std::vector<Phrases>{{"Editor skip recognition"}}));
    EXPECT_FALSE(speech->IsRecording());
    EXPECT_FALSE(SpeechRecognizer::Instance().IsRecording());
    EXPECT_FALSE(IndicatorShown());
}

TEST_F(SpeechTest, NoMicrophoneOrNoModelAnswersTheTimeOutPhraseAtOnce) {
    // Three ways for a recording to be impossible: permission refused, no microphone, and a model
    // folder that is not there. Each has to give the same answer as a time-out, so listeners need
    // no case of their own for it.
    const std::function<void()> faults[] = {
        [] { Microphone::SetPermission(false); },
        [] { Microphone::SetAvailable(false); },
        [] { SpeechModel::SetModelDir(LV_BINARY_DIR "/no-speech-model-here"); },
    };
    for (const auto& fault : faults) {
        heard.clear();
        fault();
        LogCapture log;
        speech->Record();
        // Three frames are 0.06 s, far from the 25 s limit, so an answer found here cannot be the
        // ordinary time-out.
        Engine::RunFrames(3);
        EXPECT_EQ(heard, (std::vector<Phrases>{{"Error: no message detected"}})) << log.All();
        EXPECT_FALSE(speech->IsRecording());
        EXPECT_FALSE(IndicatorShown());
        // Everything is put back within the loop, so the next round meets its own fault alone.
        Microphone::SetPermission(true);
        Microphone::SetAvailable(true);
        SpeechModel::SetModelDir({});
    }
}

TEST(SpokenText, ShowsPhrasesAsPlainTextCutToTheirRoom) {
    // Each case holds the input, the room in characters and the expected text. Control characters
    // count as spaces, runs of spaces shrink to one and the ends are trimmed, so the escape
    // character leaves "tab [31mred". With room for 10, "one two three four" would break inside
    // "three" and goes back to "one two"; a word with no space before the limit is cut at the
    // limit itself.
    const std::tuple<std::string, size_t, std::string> cases[] = {
        {"my strength", 100, "my strength"},
        {"  line\none\ttab\x1b[31mred\x7f ", 100, "line one tab [31mred"},
        {"<b>bold</b> & {x}", 100, "<b>bold</b> & {x}"},  // shown as written, nothing interpreted
        {"caf\xc3\xa9 \xff broken", 100, "caf\xc3\xa9 broken"},
        {"one two three four", 10, "one two\u2026"},
        {"abcdefghijkl", 10, "abcdefghij\u2026"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9\u2026"},  // characters, not bytes
    };
    for (const auto& [in, room, out] : cases) EXPECT_EQ(SpokenText(in, room), out) << in;
    // Without a room argument the limit is kSpokenTextMax. The letters take one byte each and the
    // only space lies beyond the limit, so the size is the limit plus the bytes of the ellipsis.
    EXPECT_EQ(SpokenText(std::string(5000, 'a') + " b").size(), kSpokenTextMax + std::string("\u2026").size());
}

class BookTest : public SpeechTest {
protected:
    void SetUp() override {
        SpeechTest::SetUp();
        // Covers the building alone and ends with SetUp, before a test runs its first frame with
        // the book in place.
        BuildScope scope;
        Object* stand = Object::Create("Stand");
        book = BuildBook(stand, {0, -0.5f, 2});
    }
    // Long enough for the opening movement and for the page's text, which is written after it.
    void Settle() { Engine::RunFor(PageBook::OpenSeconds + 1.2); }
    std::string Instruction() const { return book->instructionsText->GetText(); }
    std::string Spoken() const { return book->speechText->GetText(); }
    BookObject* book = nullptr;
};

TEST_F(BookTest, OpensOnceAndLaysOutThePageWithItsInstruction) {
    Engine::Frame();
    EXPECT_EQ(book->state, BookObject::State::LYING_DOWN);
    EXPECT_FALSE(book->pageAnimatorRight->GetObject()->ActiveSelf());
    book->StartRoutine(book->_Open(0.5f, "I'm now ready to release..."));
    // Just past the 0.5 s delay: the state has already changed, but the instruction waits until
    // the book has finished opening, so the page is still blank.
    Engine::RunFor(0.6);
    EXPECT_EQ(book->state, BookObject::State::OPENED_STOPPED);
    EXPECT_EQ(Instruction(), "");
    Settle();
    EXPECT_TRUE(book->bookController->IsOpen());
    EXPECT_TRUE(book->pageAnimatorRight->GetObject()->ActiveInHierarchy());
    EXPECT_FALSE(book->pageAnimatorRight->GetBool("Fly"));
    EXPECT_EQ(Instruction(), "I'm now ready to release...");
    book->ShowSpeech("anger");
    book->Open();  // open already: nothing changes
    EXPECT_EQ(Spoken(), "anger");
    EXPECT_EQ(Instruction(), "I'm now ready to release...");
}

TEST_F(BookTest, ARespawnShowsItsInstructionEvenOnABookNeverOpened) {
    Engine::Frame();
    book->StartRoutine(book->_Respawn("I'm now ready to..."));
    Engine::RunFor(1.1);
    EXPECT_EQ(Instruction(), "I'm now ready to...");
    // The book was never opened, so no leaf has turned. Below, the same routine on an open book
    // moves it on to page 1.
    EXPECT_EQ(book->bookController->Page(), 0);
    // On an open book the leaf turns to a fresh page, and the loose pages lie there again.
    book->StartRoutine(book->_Open(0, "first"));
    Settle();
    book->ShowSpeech("fear");
    book->FlyPage();
    EXPECT_TRUE(book->pageAnimator->GetBool("Fly"));
    EXPECT_TRUE(book->pageAnimatorRight->GetBool("Fly"));
    // Time for the loose page to fly off; its sheet is then hidden, which gives the respawn
    // something to bring back.
    Engine::RunFor(4);
    EXPECT_FALSE(book->pageAnimatorRight->GetObject()->Find("Sheet")->ActiveSelf()) << "flown away";
    book->StartRoutine(book->_Respawn("I'm now ready to invite..."));
    Engine::RunFor(1.1);
    EXPECT_EQ(book->bookController->Page(), 1);
    EXPECT_EQ(Instruction(), "I'm now ready to invite...");
    EXPECT_EQ(Spoken(), "");
    EXPECT_FALSE(book->pageAnimatorRight->GetBool("Fly"));
    // The flag is cleared by now, and the sheet's return is checked a frame later, when the
    // animator has had a chance to act on it.
    Engine::Frame();
    EXPECT_TRUE(book->pageAnimatorRight->GetObject()->Find("Sheet")->ActiveInHierarchy());
}

TEST_F(BookTest, EveryStateWritesAResultOnThePage) {
    Engine::Frame();
    std::vector<std::string> phrases;
    book->OnPhrase.Add(HandlerKey::Of(this), [&](const std::string& p) { phrases.push_back(p); });
    // Lying down, open and stopped, and recording: the book sees every recognition.
    Recognised(Result({{"anger", 0.8f}, {"danger", 0.3f}}));
    EXPECT_EQ(Spoken(), "anger");
    book->Open();
    Recognised(Result({{"fear", 0.8f}}));
    EXPECT_EQ(Spoken(), "fear");
    // Beginning a recording clears the words of the last one from the page, shows the icon and
    // changes the state; "fear" must not stay beside the new instruction.
    book->StartRecord("say the words...");
    EXPECT_EQ(book->state, BookObject::State::OPENED_RECORDING);
    EXPECT_TRUE(book->pageRecIcon->ActiveSelf());
    EXPECT_EQ(Spoken(), "");
    // Capturing begins here, so the log lines looked for below belong to "guilt" and not to the
    // results before it. The best phrase and the remaining alternatives are logged as separate
    // messages.
    LogCapture log;
    Recognised(Result({{"guilt", 0.9f}, {"gilt", 0.2f}}));
    EXPECT_EQ(Spoken(), "guilt");
    EXPECT_NE(log.All().find("Speech Recognition succeeded! Detected Most useful: guilt"), std::string::npos);
    EXPECT_NE(log.All().find("Detected alternative: gilt, "), std::string::npos);
    // Nothing detected: the page keeps its words, listeners hear an empty phrase.
    Recognised({});
    EXPECT_EQ(Spoken(), "guilt");
    book->StopRecord();
    EXPECT_EQ(book->state, BookObject::State::OPENED_STOPPED);
    EXPECT_FALSE(book->pageRecIcon->ActiveSelf());
    // One entry for each result, holding the best phrase alone: "danger" and "gilt" are not passed
    // on, and the empty result still tells the listeners something.
    EXPECT_EQ(phrases, (std::vector<std::string>{"anger", "fear", "guilt", ""}));
    // What was said is text on the page: control characters go, a long phrase is cut.
    Recognised(Result({{"my\nfear\x07 " + std::string(600, 'x'), 1}}));
    EXPECT_EQ(Spoken().find_first_of("\n\x07"), std::string::npos);
    // The 3 is the length in bytes of the ellipsis, which is added after the cut and so comes on
    // top of the limit.
    EXPECT_LE(Spoken().size(), kSpokenTextMax + 3);
    EXPECT_TRUE(book->speechText->ellipsis) << "what the page cannot hold is cut at its end";
}

TEST_F(SpeechTest, AScrollJoinsItsPhrasesAndBurnsBackToLyingDown) {
    // Held by pointer so that it can be ended by hand, after the text handle is set and before the
    // first frame; the scroll then has its text when it begins to run.
    BuildScope* scope = new BuildScope;
    Object* o = Object::Create("Scroll");
    auto* scroll = o->AddComponent<ScrollObject>();
    Object* textObject = Object::Create("Text", o);
    scroll->speechText = Handle<Text>(textObject->AddComponent<Text>());
    delete scope;
    Engine::Frame();
    scroll->Open();
    EXPECT_EQ(scroll->state, ScrollObject::State::OPENED_RECORDING);
    EXPECT_TRUE(SpeechRecognizer::Instance().IsRecording());
    EXPECT_EQ(scroll->speechText->GetText(), "say the words...");
    Recognised(Result({{"let go", 1}}));
    Recognised(Result({{"of fear", 1}}));
    // The first phrase takes the place of the prompt and the second is joined to it with a space,
    // so a scroll goes on gathering where a plain recording ends with one result.
    EXPECT_EQ(scroll->speechText->GetText(), "let go of fear");
    // A second opening that took effect would put the prompt back and lose the words already
    // gathered.
    scroll->Open();  // open already
    EXPECT_EQ(scroll->speechText->GetText(), "let go of fear");
    scroll->Burn();
    EXPECT_EQ(scroll->state, ScrollObject::State::LYING_DOWN);
    EXPECT_FALSE(SpeechRecognizer::Instance().IsRecording());
    // Burning a scroll that is lying down changes nothing, so a repeated call does no harm to the
    // state.
    scroll->Burn();
    EXPECT_EQ(scroll->state, ScrollObject::State::LYING_DOWN);
    // The fades switch the text component off and on and leave the words in it alone.
    scroll->AnimationFadeOut();
    EXPECT_FALSE(scroll->speechText->Enabled());
    scroll->AnimationFadeIn();
    EXPECT_TRUE(scroll->speechText->Enabled());
}

}  // namespace
}  // namespace lv
