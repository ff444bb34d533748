#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/speech/VoiceActivityDetector.h"

namespace lv {
namespace {

constexpr int kRate = 16000;
using Kind = VoiceActivityDetector::Kind;

// Pieces of a signal: a quiet room (noise at `noiseDb` dBFS) with tones standing in for speech.
struct Signal {
    std::vector<int16_t> samples;
    std::mt19937 rng{7};
    double noise;
    explicit Signal(double noiseDb) : noise(32768 * std::pow(10, noiseDb / 20)) {}
    Signal& Quiet(double seconds) { return Add(seconds, 0); }
    Signal& Voice(double seconds, double levelDb = -20) { return Add(seconds, 32768 * std::pow(10, levelDb / 20)); }
    Signal& Add(double seconds, double amplitude) {
        std::normal_distribution<double> n(0, noise);
        const int count = static_cast<int>(seconds * kRate);
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(samples.size()) / kRate;
            const double v = amplitude * std::sqrt(2.0) * std::sin(2 * M_PI * 220 * t) + n(rng);
            samples.push_back(static_cast<int16_t>(std::clamp(v, -32767.0, 32767.0)));
        }
        return *this;
    }
};

// Feeds the signal in blocks of odd sizes, as a microphone delivers it.
std::vector<VoiceActivityDetector::Event> Detect(const Signal& s, VoiceActivityDetector::Options o = {}) {
    VoiceActivityDetector vad(o);
    std::vector<VoiceActivityDetector::Event> events;
    for (size_t i = 0; i < s.samples.size(); i += 777)
        vad.Feed(std::span(s.samples).subspan(i, std::min<size_t>(777, s.samples.size() - i)), events);
    vad.Finish(events);
    return events;
}

std::vector<Kind> Kinds(const std::vector<VoiceActivityDetector::Event>& events) {
    std::vector<Kind> k;
    for (const auto& e : events)
        if (e.kind != Kind::Audio) k.push_back(e.kind);
    return k;
}

TEST(VoiceActivityDetector, QuietRoomsAndDigitalSilenceHoldNoSpeech) {
    for (double noiseDb : {-90.0, -60.0, -35.0}) {
        Signal s(noiseDb);
        s.Quiet(3);
        EXPECT_TRUE(Detect(s).empty()) << noiseDb;
    }
}

TEST(VoiceActivityDetector, AnUtteranceEndsAfterThePauseAndHoldsItsPreRollAndTail) {
    Signal s(-60);
    s.Quiet(1).Voice(0.8).Quiet(1);
    const auto events = Detect(s);
    ASSERT_EQ(Kinds(events), (std::vector<Kind>{Kind::Start, Kind::Pause, Kind::End}));
    const double onset = 1.0, end = 1.8;
    EXPECT_NEAR(static_cast<double>(events.front().sample) / kRate, onset - 0.3, 0.06);  // the pre-roll
    EXPECT_NEAR(static_cast<double>(events.back().sample) / kRate, end, 0.03);
    // Decoding may start once the tail has passed, before the pause has ended the utterance.
    EXPECT_NEAR(static_cast<double>(events[events.size() - 2].sample) / kRate, end + 0.15, 0.03);
    size_t audio = 0;
    for (const auto& e : events) audio += e.audio.size();
    // From the pre-roll to the tail after the speech, nothing of the pause that ended it.
    EXPECT_NEAR(static_cast<double>(audio) / kRate, 0.3 + 0.8 + 0.15, 0.06);
}

TEST(VoiceActivityDetector, AShortPauseKeepsOneUtteranceALongOneMakesTwo) {
    Signal shortPause(-60), longPause(-60);
    shortPause.Quiet(0.5).Voice(0.5).Quiet(0.25).Voice(0.5).Quiet(1);
    longPause.Quiet(0.5).Voice(0.5).Quiet(0.8).Voice(0.5).Quiet(1);
    // The short pause is a pause first, then speech resumes (audio follows it).
    EXPECT_EQ(Kinds(Detect(shortPause)), (std::vector<Kind>{Kind::Start, Kind::Pause, Kind::Pause, Kind::End}));
    EXPECT_EQ(Kinds(Detect(longPause)),
              (std::vector<Kind>{Kind::Start, Kind::Pause, Kind::End, Kind::Start, Kind::Pause, Kind::End}));
    // The short pause reaches the decoder: the audio has no hole.
    size_t audio = 0;
    for (const auto& e : Detect(shortPause)) audio += e.audio.size();
    EXPECT_NEAR(static_cast<double>(audio) / kRate, 0.3 + 0.5 + 0.25 + 0.5 + 0.15, 0.06);
}

TEST(VoiceActivityDetector, ClicksAndQuietMurmurAreNotSpeech) {
    Signal click(-60), murmur(-60);
    click.Quiet(1).Voice(0.06).Quiet(1);
    murmur.Quiet(1).Voice(1, -58).Quiet(1);  // above the room, below any voice at the microphone
    EXPECT_EQ(Kinds(Detect(click)), (std::vector<Kind>{Kind::Start, Kind::Discard}));
    EXPECT_TRUE(Kinds(Detect(murmur)).empty());
}

TEST(VoiceActivityDetector, SpeechOverLoudNoiseIsFoundAndTheNoiseAloneIsNot) {
    Signal fan(-35);
    fan.Quiet(2).Voice(0.8, -18).Quiet(1.5);
    EXPECT_EQ(Kinds(Detect(fan)), (std::vector<Kind>{Kind::Start, Kind::Pause, Kind::End}));
}

TEST(VoiceActivityDetector, EndlessSpeechIsCutAtTheLengthLimit) {
    Signal s(-60);
    s.Quiet(0.5).Voice(5);
    VoiceActivityDetector::Options o;
    o.maxUtteranceSeconds = 2;
    const auto kinds = Kinds(Detect(s, o));
    ASSERT_GE(kinds.size(), 4u);
    EXPECT_EQ(kinds[0], Kind::Start);
    EXPECT_EQ(kinds[1], Kind::End);
}

}  // namespace
}  // namespace lv
