/*
 * Measures sound without a device: files decoded to clips, sources and players heard through the
 * mixer, and a microphone fed from a clip. The fixture hands the mixer a vector to capture into,
 * RunSeconds moves simulated frames on, and the playback tests then count or compare the
 * interleaved stereo samples that piled up there. Tests with several rounds clear the vector in
 * between, so that one round's sound is not measured in the next. Capture, microphone input and
 * permission are static state that outlives a test, which is why the tear-down puts them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/MediaFiles.h"
#include "platform/media/MediaTestSupport.h"
#include "platform/media/Microphone.h"
#include "platform/media/SoundClip.h"

using namespace lv;
using namespace lv::test;

namespace {

class SoundTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // The mixer is given the address of this member, so it must be detached again before the
        // fixture object goes away.
        AudioMixer::SetCapture(&_captured);
    }
    void TearDown() override {
        AudioMixer::SetCapture(nullptr);
        Microphone::End();
        Microphone::SetHeadlessInput(nullptr);
        Microphone::SetPermission(true);
        MediaTest::TearDown();
    }
    // Left channel of what the mixer produced.
    std::vector<float> Left() const {
        std::vector<float> l;
        // Samples alternate left and right, so a step of two picks the left one. Testing i + 1
        // keeps an empty capture or a lone last sample out.
        for (size_t i = 0; i + 1 < _captured.size(); i += 2) l.push_back(_captured[i]);
        return l;
    }
    // Largest magnitude over both channels. An empty capture gives 0 as well, so silence tells
    // something only if frames have been mixed.
    float Peak() const {
        float p = 0;
        for (float s : _captured) p = std::max(p, std::abs(s));
        return p;
    }
    std::vector<float> _captured;
};

TEST_F(SoundTest, ClipsDecodeWholeFilesAtTheAskedFormat) {
    LV_MEDIA_FILE(path, MediaKind::SoundOnly);
    struct Case { int rate, channels; };
    for (const Case c : {Case{48000, 2}, Case{44100, 1}}) {
        auto clip = SoundClip::Load(path, c.rate, c.channels);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate, c.rate);
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_NEAR(clip->LengthSeconds(), 2.0f, 0.08f);  // MP3 pads a little
        float peak = 0;
        for (float s : clip->samples) peak = std::max(peak, std::abs(s));
        // The tone's amplitude must survive both resampling and the mix-down to mono.
        EXPECT_NEAR(peak, 0.125f, 0.02f);
    }
    LV_MEDIA_FILE(notMedia, MediaKind::NotMedia);
    // A file that exists but holds no media and a path that does not exist must both give null and
    // name the path in the log.
    for (const std::string& bad : {notMedia, std::string(LV_BINARY_DIR) + "/missing.wav"}) {
        LogCapture log;
        EXPECT_EQ(SoundClip::Load(bad), nullptr);
        EXPECT_TRUE(log.Contains(bad)) << log.All();
    }
}

TEST_F(SoundTest, SourcePlaysItsClipOnceOrLoopedAtItsVolume) {
    struct Case { int rate; bool loop; };
    // The 24000 Hz clip has 2400 samples and must come out as 4800 mixer frames, so it also covers
    // rate conversion.
    for (const Case c : {Case{48000, false}, Case{24000, false}, Case{48000, true}}) {
        SCOPED_TRACE(testing::Message() << c.rate << (c.loop ? " looped" : " once"));
        _captured.clear();
        // 0.1 s of a constant 0.5, mono.
        auto clip = SoundClip::FromSamples(std::vector<float>(static_cast<size_t>(c.rate / 10), 0.5f), c.rate, 1);
        SoundSource source;
        source.SetClip(clip);
        source.SetVolume(0.5f);
        source.SetLoop(c.loop);
        source.Play();
        RunSeconds(0.3);
        const auto left = Left();
        // 0.3 s is 15 frames of 0.02 s, or 14400 samples per channel at 48000 Hz. Stopping here
        // when there are fewer also keeps begin() + 4800 below within the vector.
        ASSERT_GT(left.size(), 14000u);
        // Clip value 0.5 times volume 0.5 is 0.25, which a float holds exactly, so an exact count
        // works. A fade or a blended sample at the clip's edges would lower it.
        const size_t sounding = static_cast<size_t>(std::count(left.begin(), left.end(), 0.25f));
        if (c.loop) {
            EXPECT_EQ(sounding, left.size());
            EXPECT_TRUE(source.IsPlaying());
        } else {
            EXPECT_EQ(sounding, 4800u);  // 0.1 s at the mixer's rate, then silence
            EXPECT_TRUE(std::all_of(left.begin() + 4800, left.end(), [](float s) { return s == 0.f; }));
            EXPECT_FALSE(source.IsPlaying());
        }
        // Both channels carry a mono clip.
        EXPECT_EQ(_captured[0], _captured[1]);
        // For the looped source this is what ends the sound; the other one has already run out.
        source.Stop();
        _captured.clear();
        RunSeconds(0.1);
        EXPECT_EQ(Peak(), 0.f);
    }
}

TEST_F(SoundTest, PlayerSoundReachesTheMixerAtThePlayersGain) {
    LV_MEDIA_FILE(path, MediaKind::SoundOnly);
    for (float gain : {1.f, 0.5f, 0.f}) {
        SCOPED_TRACE(gain);
        auto p = MediaPlayer::Create();
        p->SetVolume(gain);
        ASSERT_TRUE(OpenPaused(*p, path));
        // Paused: give the decoder time to fill its sound buffer, and nothing is heard.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        // The decoder works in real time on its own threads, so this waits on the steady clock and
        // not on simulated seconds.
        RunUntilReal([&] { return std::chrono::steady_clock::now() > until; });
        EXPECT_EQ(Peak(), 0.f);
        _captured.clear();
        p->Play();
        RunSeconds(0.3);
        // About 28800 floats are expected, 14400 frames of two channels. Without this check the
        // round with gain 0 would pass even if nothing had been mixed.
        EXPECT_GT(_captured.size(), 20000u);
        // The tolerance shrinks with the gain: at 0.5 the peak must be 0.0625 within 0.01, and at
        // 0 only the 1e-6 is left.
        EXPECT_NEAR(Peak(), 0.125f * gain, 0.02f * gain + 1e-6f);
        _captured.clear();
    }
}

TEST_F(SoundTest, HeadlessMicrophoneRecordsItsInputIntoTheRing) {
    std::vector<float> input(1000);
    // A rising ramp gives each of the 1000 samples its own value, so a skipped, repeated or
    // shifted sample shows up.
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(i) / 1000.f;
    Microphone::SetHeadlessInput(SoundClip::FromSamples(input, 8000, 1));
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        ASSERT_TRUE(Microphone::Start(loop, 1, 8000));
        EXPECT_EQ(Microphone::Samples(), 8000);
        RunSeconds(0.2);
        const int pos = Microphone::GetPosition();
        EXPECT_NEAR(pos, 1600, 1);
        std::vector<float> got(static_cast<size_t>(pos));
        ASSERT_TRUE(Microphone::GetData(got, 0));
        // 1600 recorded samples are more than the input holds, so it has to repeat: sample 1000 is
        // input[0] again. Both rounds expect input[0] first, so a new Start begins the input anew.
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], input[i % input.size()]) << i;
        RunSeconds(1.0);  // past the end of the 1 s ring
        EXPECT_EQ(Microphone::IsRecording(), loop);
        if (loop) {
            // 1.2 s at 8000 Hz make 9600 samples, and the ring of 8000 has wrapped once, which
            // leaves position 1600. A recording that does not loop has stopped by then and reports
            // 0.
            EXPECT_NEAR(Microphone::GetPosition(), 9600 - 8000, 1);
        } else {
            EXPECT_EQ(Microphone::GetPosition(), 0);
        }
        Microphone::End();
        EXPECT_FALSE(Microphone::IsRecording());
    }
}

TEST_F(SoundTest, MicrophoneWithoutPermissionRecordsSilence) {
    Microphone::SetHeadlessInput(SoundClip::FromSamples(std::vector<float>(100, 0.7f), 8000, 1));
    Microphone::SetPermission(false);
    ASSERT_TRUE(Microphone::Start(true, 1, 8000));
    RunSeconds(0.1);
    // The position still advances without permission, to about 800 after 0.1 s; only the content
    // is silent.
    EXPECT_GT(Microphone::GetPosition(), 700);
    // Filled with ones, so that zeros can only come from GetData. The whole ring is read,
    // including the part not reached yet.
    std::vector<float> ring(8000, 1.f);
    ASSERT_TRUE(Microphone::GetData(ring, 0));
    EXPECT_TRUE(std::all_of(ring.begin(), ring.end(), [](float s) { return s == 0.f; }));
}

TEST_F(SoundTest, MicrophoneRefusesUnusableRecordings) {
    // No length, no rate, a negative length and a rate far too high: each must be refused without
    // leaving a recording running.
    for (auto [seconds, hz] : {std::pair{0, 44100}, std::pair{8, 0}, std::pair{-1, 8000}, std::pair{8, 10000000}})
        EXPECT_FALSE(Microphone::Start(true, seconds, hz)) << seconds << " s at " << hz;
    EXPECT_FALSE(Microphone::IsRecording());
    LV_MEDIA_FILE(notMedia, MediaKind::NotMedia);
    EXPECT_FALSE(Microphone::SetHeadlessInputFile(notMedia));
    LV_MEDIA_FILE(tone, MediaKind::SoundOnly);
    EXPECT_TRUE(Microphone::SetHeadlessInputFile(tone));
}

}  // namespace
