// What a listener hears of a short playlist: the mixer's headless output captured while two
// tracks play one after the other on the music channel.
#include <algorithm>
#include <cmath>

#include "PlaylistFixture.h"
#include "platform/media/AudioMixer.h"

namespace lv::test {
namespace {

class MixedOutput : public PlaylistFixture {
protected:
    std::vector<float> capture;  // interleaved stereo at the mixer's rate

    void TearDown() override {
        AudioMixer::SetCapture(nullptr);
        PlaylistFixture::TearDown();
    }
    size_t Frames() const { return capture.size() / AudioMixer::Channels; }
    // The loudest sample of either side from `t` seconds for `length` seconds.
    float Peak(double t, double length) const {
        const auto from = static_cast<size_t>(std::max(0.0, t) * AudioMixer::SampleRate);
        const auto to = std::min(Frames(), static_cast<size_t>((std::max(0.0, t) + length) * AudioMixer::SampleRate));
        float peak = 0;
        for (size_t i = from * AudioMixer::Channels; i < to * AudioMixer::Channels; ++i) peak = std::max(peak, std::fabs(capture[i]));
        return peak;
    }
    // The longest stretch (seconds) of 1 ms steps below `threshold` between `from` and `to`.
    double LongestSilence(double from, double to, float threshold) const {
        double longest = 0, run = 0;
        for (double t = from; t < to; t += 0.001) {
            run = Peak(t, 0.001) < threshold ? run + 0.001 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    }
};

TEST_F(MixedOutput, TracksFadeInAndOutAndFollowEachOtherWithoutAGap) {
    Boot();
    constexpr float kAmplitude = 0.5f, kVolume = 0.4f;
    Manager().SetAudioPlaylist(Tracks({"a", "b"}));
    Manager().Volume = kVolume;
    AudioMixer::SetCapture(&capture);
    Manager().PlayTrack(Track("a"), false);
    ASSERT_TRUE(Engine::RunUntil([] { return PlayingId() == "b" && Channel().CurrentTimeMs() > 3000; }));
    AudioMixer::SetCapture(nullptr);

    // Where the first track begins to sound; it lasts 8 s.
    double start = -1;
    for (double t = 0; t < 1 && start < 0; t += 0.001)
        if (Peak(t, 0.001) > 1e-5f) start = t;
    ASSERT_GE(start, 0) << "nothing was heard";
    const double end = start + 8;
    ASSERT_GT(Frames(), static_cast<size_t>((end + 2.5) * AudioMixer::SampleRate));

    // The level of the track at the slider's value, held between the fades: what the rest is
    // measured against (the mixer's own gain stays out of the figures).
    const float held = Peak(start + 2.6, 0.2);
    ASSERT_GT(held, 0.2f * kAmplitude * kVolume) << "the music is hardly heard";
    const float full = held / kVolume;  // the track at volume 1
    for (double t : {2.2, 2.9}) EXPECT_NEAR(Peak(start + t, 0.01), held, 0.01f * full) << "held at " << t << " s";

    EXPECT_LT(Peak(start, 0.005), 0.005f * full) << "silence at the start";
    // Rising at 0.2 per second up to the slider's value, then down over the last 5 s.
    for (double t : {0.5, 1.0, 1.5})
        EXPECT_NEAR(Peak(start + t - 0.005, 0.01), full * 0.2f * static_cast<float>(t), 0.01f * full) << "at " << t << " s";
    for (double left : {4.5, 3.0, 1.5, 0.5})
        EXPECT_NEAR(Peak(end - left - 0.005, 0.01), held * static_cast<float>(left / 5), 0.01f * full)
            << left << " s before the end";
    EXPECT_LT(Peak(end - 0.005, 0.005), 0.005f * full) << "silent at the end";
    // The next track follows at once: nothing 60 dB below the music for longer than 50 ms.
    const double silent = LongestSilence(end - 0.5, end + 0.5, held * 1e-3f);
    EXPECT_LE(silent, 0.050) << "a gap of " << silent * 1000 << " ms between the tracks";
    // And it fades in from silence too.
    EXPECT_NEAR(Peak(end + 1.0 - 0.005, 0.01), full * 0.2f, 0.02f * full);
}

TEST_F(MixedOutput, TracksShorterThanTheFadeOutAreHeardEachTime) {
    Boot();
    Manager().SetAudioPlaylist(Tracks({"short", "brief"}));
    Manager().Volume = 1;
    AudioMixer::SetCapture(&capture);
    Manager().PlayTrack(Track("short"), false);
    ASSERT_TRUE(Engine::RunUntil([this] { return played.size() >= 5; }));
    AudioMixer::SetCapture(nullptr);
    // Each 3 s track rises and falls at once (it is never out of its fade-out) and is heard:
    // at its middle it is well above its ends.
    double start = -1;
    for (double t = 0; t < 1 && start < 0; t += 0.001)
        if (Peak(t, 0.001) > 1e-5f) start = t;
    ASSERT_GE(start, 0) << "nothing was heard";
    const float top = Peak(start, 12);
    ASSERT_GT(top, 0.05f * 0.5f);
    for (int i = 0; i < 4; ++i) {
        const double from = start + 3.0 * i;
        EXPECT_GT(Peak(from + 1.25, 0.5), 0.8f * top) << "track " << i << " at its middle";
        EXPECT_LT(Peak(from + 0.1, 0.1), 0.3f * top) << "track " << i << " fades in";
        EXPECT_LT(Peak(from + 2.8, 0.1), 0.3f * top) << "track " << i << " fades out";
    }
}

}  // namespace
}  // namespace lv::test
