/*
 * Renders short pieces of music from descriptive phrases and measures the resulting samples. Where
 * a test renders, the phrase becomes a MusicRecipe seeded with the phrase's own hash, and
 * RenderMusic turns that recipe into floats, two per sample period. Two tests judge length, level
 * or peak this way; the last looks only at the recipe's flags and renders nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "demogen/Music.h"
#include "demogen/Noise.h"

using namespace demogen;

TEST(Music, EveryTrackIsAsLongAsAskedAndAboutAsLoudAsTheOthers) {
    const char* const tracks[] = {"Warm pads that rise and fall like a slow breath.",
                                  "Sparse piano chords for winding down before sleep.",
                                  "Birdsong and wind through the leaves, no melody.",
                                  "Buoy bells and gulls over a calm harbour."};
    for (const char* words : tracks) {
        const std::vector<float> s = RenderMusic(MusicRecipe::FromWords(words, HashText(words)), 20);
        // Fatal, because the loop below reads up to 12 s into the buffer without checking its
        // size.
        ASSERT_EQ(s.size(), static_cast<std::size_t>(20 * MusicSampleRate) * 2) << words;
        double power = 0;
        float peak = 0;
        // Leave out the fades at both ends.
        for (std::size_t i = 8 * MusicSampleRate; i < 12 * MusicSampleRate * 2; ++i) {
            power += static_cast<double>(s[i]) * s[i];
            peak = std::max(peak, std::fabs(s[i]));
        }
        const double db = 10 * std::log10(power / (4.0 * MusicSampleRate * 2));
        EXPECT_GT(db, -28) << words;
        EXPECT_LT(db, -14) << words;
        EXPECT_LT(peak, 1.0f) << words;
        EXPECT_EQ(s.front(), 0.f) << words;  // faded in from silence
    }
}

TEST(Music, ATrackOfAFewSecondsIsHeardWhateverItsInstruments) {
    // The tests' media lasts 4 s: a track made of struck notes alone must still sound.
    for (const char* words : {"Night Piano", "Crystal chimes", "Buoy bells and gulls", "Birdsong", "Warm pads"}) {
        const std::vector<float> s = RenderMusic(MusicRecipe::FromWords(words, HashText(words)), 4);
        double power = 0;
        for (std::size_t i = 1 * MusicSampleRate * 2; i < 3 * MusicSampleRate * 2; ++i)
            power += static_cast<double>(s[i]) * s[i];
        // The floor of 1e-30 keeps the logarithm finite for total silence, which then fails as a
        // very low level. The limit of -40 dB is an RMS of 0.01 of full scale.
        const double db = 10 * std::log10(std::max(power, 1e-30) / (2.0 * MusicSampleRate * 2));
        EXPECT_GT(db, -40) << words;
    }
}

TEST(Music, NoMelodyMeansNoInstruments) {
    const MusicRecipe forest = MusicRecipe::FromWords("Birdsong and wind through the leaves, no melody.", 1);
    // Birds and wind do not count as melody, so these words must leave them on while all three
    // instruments stay off.
    EXPECT_TRUE(forest.birds && forest.wind);
    EXPECT_FALSE(forest.pads || forest.piano || forest.chimes);
}
