// The offline recogniser on speech made at test time (espeak-ng, US English voice), fed
// through the headless microphone on the simulated clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/media/MediaSystem.h"
#include "platform/media/SoundClip.h"
#include "platform/media/Microphone.h"
#include "platform/speech/PocketSphinxDecoder.h"
#include "platform/speech/SpeechModel.h"
#include "platform/speech/SpeechRecognizer.h"
#include "platform/speech/SpeechStream.h"

namespace fs = std::filesystem;

namespace lv {
namespace {

// Shared by the whole suite: SetUpTestSuite fills it in before any test calls Spoken, and
// TearDownTestSuite removes the directory with all the sound files in it.
fs::path g_dir;

// A phrase spoken calmly, with the quiet before and after that a real answer has.
fs::path Spoken(const std::string& name, const std::string& text) {
    const fs::path raw = g_dir / (name + ".raw.wav"), wav = g_dir / (name + ".wav"), words = g_dir / (name + ".txt");
    std::ofstream(words) << text << "\n";
    const std::string cmd = "espeak-ng -v en-us -s 130 -w '" + raw.string() + "' -f '" + words.string() + "' && sox '" +
                            raw.string() + "' -r 16000 -b 16 -c 1 '" + wav.string() + "' pad 0.6 1.5";
    // The && in the command makes the status non-zero when either tool fails. Callers see that as
    // an empty path and must check it before using the file.
    return std::system(cmd.c_str()) == 0 ? wav : fs::path();
}

class SpeechRecognizerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes that run at the same time out of each other's files.
        g_dir = fs::temp_directory_path() / ("lv-speech-" + std::to_string(::getpid()));
        fs::create_directories(g_dir);
    }
    static void TearDownTestSuite() { fs::remove_all(g_dir); }

    void SetUp() override {
        Engine::Reset();
        Time::UseSimulated(0.02f);
        MediaSystem::SetHeadless(true);
        // The model directory, the permission and the headless input are static settings that
        // outlive a test, so each test starts by putting them back. One test points the model
        // directory at an empty folder and refuses the permission.
        SpeechModel::SetModelDir({});
        SpeechModel::SetDomainDir(LV_SOURCE_DIR "/assets/speech");
        Microphone::SetPermission(true);
        Microphone::SetHeadlessInput(nullptr);
        auto& r = SpeechRecognizer::Instance();
        r.RecognitionSuccess.Add(HandlerKey::Of(this), [this](const RecognitionResult& res, int request) {
            results.push_back(res);
            requests.push_back(request);
        });
        r.RecordFailed.Add(HandlerKey::Of(this), [this](const std::string& why) { failures.push_back(why); });
    }
    void TearDown() override {
        Engine::Reset();
        Microphone::End();
        Microphone::SetHeadlessInput(nullptr);
        SpeechModel::SetModelDir({});
    }

    // Gives an empty string when there is no such result, no segment in it or no alternative, so a
    // comparison fails with a readable message instead of reading past the end.
    std::string Best(size_t i = 0) const {
        if (i >= results.size() || results[i].results.empty() || results[i].results[0].alternatives.empty()) return "";
        return results[i].results[0].alternatives[0].transcript;
    }

    std::vector<RecognitionResult> results;
    std::vector<int> requests;
    std::vector<std::string> failures;
};

TEST_F(SpeechRecognizerTest, RecognisesThePhrasesTheExperiencesAskFor) {
    const std::pair<const char*, const char*> cases[] = {
        {"release", "I'm now ready to invite joy"},
        {"strength", "my strength comes from my children"},
        {"pain", "my right shoulder"},
    };
    auto& r = SpeechRecognizer::Instance();
    for (const auto& [name, text] : cases) {
        const fs::path wav = Spoken(name, text);
        ASSERT_FALSE(wav.empty()) << "espeak-ng and sox make the test speech";
        ASSERT_TRUE(Microphone::SetHeadlessInputFile(wav.string()));
        // Only the results are cleared, so that RunUntil waits for this case's answer. The request
        // numbers go on collecting for the check after the loop.
        results.clear();
        r.StartRecord(true);
        ASSERT_TRUE(r.IsRecording());
        ASSERT_TRUE(Engine::RunUntil([&] { return !results.empty(); }, 60)) << text;
        r.StopRecord();
        EXPECT_EQ(Best(), text);
        // Alternatives come best first, each once.
        const auto& alts = results[0].results[0].alternatives;
        // Starts at 1 because each entry is compared with the one before it for confidence, and
        // with the best one for its text.
        for (size_t i = 1; i < alts.size(); ++i) {
            EXPECT_LE(alts[i].confidence, alts[i - 1].confidence);
            EXPECT_NE(alts[i].transcript, alts[0].transcript);
        }
    }
    // One result per recording, each tagged with the number of the StartRecord it belongs to,
    // counted from 1.
    EXPECT_EQ(requests, (std::vector<int>{1, 2, 3}));
}

// SetUp left the headless input at null and granted the permission, so the recogniser runs on
// nothing at all: it must stay recording and report neither a result nor a failure.
TEST_F(SpeechRecognizerTest, SilenceGivesNoResult) {
    auto& r = SpeechRecognizer::Instance();
    r.StartRecord(true);
    Engine::RunFor(4);
    EXPECT_TRUE(r.IsRecording());
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(failures.empty());
}

TEST_F(SpeechRecognizerTest, HearsNothingWhileRecordingIsOff) {
    const fs::path wav = Spoken("off", "my lower back");
    ASSERT_FALSE(wav.empty());
    ASSERT_TRUE(Microphone::SetHeadlessInputFile(wav.string()));
    auto& r = SpeechRecognizer::Instance();
    // Someone else records the microphone (the breathing guide, say): the recogniser is off.
    ASSERT_TRUE(Microphone::Start(true, 10, 16000));
    Engine::RunFor(4);
    EXPECT_TRUE(results.empty());
    // Stopped in the middle of the phrase: what was said so far is dropped, nothing comes later.
    ASSERT_TRUE(Microphone::SetHeadlessInputFile(wav.string()));
    r.StartRecord(true);
    // The file opens with 0.6 s of padding, so stopping after 1 s falls 0.4 s past it, and the 4 s
    // that follow leave time for a late result to show up.
    Engine::RunFor(1.0);
    r.StopRecord();
    Engine::RunFor(4);
    EXPECT_TRUE(results.empty());
    // The microphone was started by the test and not by the recogniser, so StopRecord must leave
    // it running. Where the recogniser started it itself, the next test expects it to be off after
    // the stop.
    EXPECT_TRUE(Microphone::IsRecording()) << "the other recording goes on";
    Microphone::End();
}

TEST_F(SpeechRecognizerTest, WithoutVoiceDetectionTheRecordingIsDecodedWhenItStops) {
    const fs::path wav = Spoken("whole", "my family");
    ASSERT_FALSE(wav.empty());
    ASSERT_TRUE(Microphone::SetHeadlessInputFile(wav.string()));
    auto& r = SpeechRecognizer::Instance();
    r.StartRecord(false);
    Engine::RunFor(2.5);
    EXPECT_TRUE(results.empty()) << "no result while it records";
    r.StopRecord();
    // StopRecord only starts the final decoding as far as the caller can tell, so the engine has
    // to run on until the result event arrives.
    ASSERT_TRUE(Engine::RunUntil([&] { return !results.empty(); }, 60));
    EXPECT_EQ(Best(), "my family");
    EXPECT_FALSE(Microphone::IsRecording());
}

TEST_F(SpeechRecognizerTest, AMissingModelOrMicrophoneFailsTheRecordingClearly) {
    auto& r = SpeechRecognizer::Instance();
    const fs::path empty = g_dir / "no-model";
    fs::create_directories(empty);
    SpeechModel::SetModelDir(empty);
    r.StartRecord(true);
    EXPECT_FALSE(r.IsRecording());
    // The frames give a failure that is delivered later the time to arrive before the count is
    // checked.
    Engine::RunFrames(2);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("pocketsphinx-en-us"), std::string::npos) << failures[0];
    EXPECT_FALSE(Microphone::IsRecording());

    // With the model back in place, the refused permission is the only reason left for the second
    // failure. The list is not cleared, hence the count of two.
    SpeechModel::SetModelDir({});
    Microphone::SetPermission(false);
    r.StartRecord(true);
    Engine::RunFrames(2);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[1], "the microphone permission was refused");
    EXPECT_FALSE(r.IsRecording());
    Microphone::SetPermission(true);
}

TEST_F(SpeechRecognizerTest, OnlyUsEnglishIsALanguage) {
    auto& r = SpeechRecognizer::Instance();
    // Case and separator are normalised, "en_us" becoming "en-US". A refused language leaves the
    // current one in place, and a valid prefix is not enough, as the case with trailing text
    // shows.
    EXPECT_TRUE(r.SetLanguage("en_us"));
    EXPECT_EQ(r.Language(), "en-US");
    EXPECT_FALSE(r.SetLanguage("fr-FR"));
    EXPECT_FALSE(r.SetLanguage("en-US; rm -rf"));
    EXPECT_EQ(r.Language(), "en-US");
}

TEST_F(SpeechRecognizerTest, SpeechThatResumesAfterAShortPauseIsOneUtterance) {
    // Decoding starts at the pause; the words after it must not be lost to that early answer.
    const fs::path first = Spoken("first", "my strength comes from"), second = Spoken("second", "my children");
    ASSERT_FALSE(first.empty() || second.empty());
    // The two halves 0.3 s apart: longer than the tail, shorter than the pause that ends
    // speech. The recording stops right after the last word, so no later pause decodes it all.
    const fs::path a = g_dir / "a.wav", b = g_dir / "b.wav";
    // The silence effect trims the front of a sound, so reversing before and after it trims the
    // end. The first half loses its trailing quiet and gets exactly 0.3 s back; the second is
    // trimmed at both ends.
    const std::string cmd = "sox '" + first.string() + "' '" + a.string() + "' reverse silence 1 0.01 0.5% reverse pad 0 0.3 && sox '" +
                            second.string() + "' '" + b.string() + "' silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse && sox '" + a.string() +
                            "' '" + b.string() + "' '" + (g_dir / "joined.wav").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string error;
    auto model = SpeechModel::Find("en-US", &error);
    ASSERT_TRUE(model) << error;
    auto decoder = PocketSphinxDecoder::Open(*model, {}, &error);
    ASSERT_TRUE(decoder) << error;
    auto clip = SoundClip::Load((g_dir / "joined.wav").string(), 16000, 1);
    ASSERT_TRUE(clip);
    std::vector<int16_t> pcm;
    // Clamping comes before scaling so that a sample beyond full scale cannot overflow 16 bits;
    // 1.0 becomes 32767 and -0.5 becomes -16384.
    for (float x : clip->samples) pcm.push_back(static_cast<int16_t>(std::lround(std::clamp(x, -1.f, 1.f) * 32767.f)));
    SpeechStream stream(*decoder, true);
    std::vector<SpeechStream::Utterance> heard;
    // 320 samples are 20 ms at 16 kHz, and the last block is cut to what is left. An utterance may
    // come out of any block, so the output of each Feed is kept.
    for (size_t at = 0; at < pcm.size(); at += 320)
        for (auto& u : stream.Feed(std::span(pcm).subspan(at, std::min<size_t>(320, pcm.size() - at)))) heard.push_back(std::move(u));
    // The sound stops with the last word, so the end of the utterance comes from Finish and not
    // from a pause.
    for (auto& u : stream.Finish(true)) heard.push_back(std::move(u));
    ASSERT_EQ(heard.size(), 1u);
    ASSERT_FALSE(heard[0].result.results.empty());
    EXPECT_EQ(heard[0].result.results[0].alternatives[0].transcript, "my strength comes from my children");
}

TEST(PocketSphinxDecoder, ReadableWordsAndEveryPhraseWordPronounceable) {
    EXPECT_EQ(PocketSphinxDecoder::Readable("<s> i'm ready <sil> to [NOISE] release(2) a. </s>"), "I'm ready to release A");
    // A word added to the phrase list without a pronunciation would switch the domain off.
    SpeechModel::SetDomainDir(LV_SOURCE_DIR "/assets/speech");
    std::string error;
    auto model = SpeechModel::Find("en-US", &error);
    ASSERT_TRUE(model) << error;
    // Capturing starts before Open so that whatever it logs about the domain is printed when the
    // last check fails.
    LogCapture log;
    auto decoder = PocketSphinxDecoder::Open(*model, {}, &error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_TRUE(decoder->HasDomain()) << log.All();
}

}  // namespace
}  // namespace lv
