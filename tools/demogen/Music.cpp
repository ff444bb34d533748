/*
 * Derives a recipe of instruments from words and a seed and renders it to interleaved stereo
 * samples. RenderMusic lets each chosen voice add into one buffer, tonal ones through Mixer and
 * noise straight into it, then applies reverb, levels the loudness and fades both ends. The
 * pitched instruments share one key. Random notes and timings come from a single Dice, so adding,
 * removing or reordering a draw changes the notes that follow it, while the same recipe and length
 * repeat exactly.
 */
#include "Music.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <set>

#include "Noise.h"
#include "Reverb.h"
#include "Vec.h"

namespace demogen {

namespace {

constexpr float Rate = static_cast<float>(MusicSampleRate);

std::set<std::string> Words(std::string_view text) {
    std::set<std::string> out;
    std::string w;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!w.empty()) {
            out.insert(w);
            w.clear();
        }
    }
    if (!w.empty()) out.insert(w);
    return out;
}

// Equal temperament from A at 440 Hz: note 69 gives 440, 81 gives 880 and 48 about 130.8.
float Midi(float note) { return 440.f * std::pow(2.f, (note - 69) / 12); }

// A small random source seeded per track, so a track sounds the same every time it is made.
struct Dice {
    std::uint32_t state;
    float Next() {
        state = Hash(state + 0x9e3779b9U);
        return Unit(state);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Adds a mono voice to the buffer at a pan position (-1 left .. 1 right).
struct Mixer {
    std::vector<float>& out;
    std::size_t frames;
    void Add(std::size_t frame, float v, float pan) {
        if (frame >= frames) return;
        // Constant-power panning: pan 0 sends 0.707 to each side, -1 everything left and 1
        // everything right, so loudness holds wherever a voice sits. Beyond that range a channel
        // would change sign.
        const float a = (pan + 1) * Pi / 4;
        out[2 * frame] += v * std::cos(a);
        out[2 * frame + 1] += v * std::sin(a);
    }
};

// A struck tone: partials at `ratios` of the pitch, each fading at its own rate.
void Struck(Mixer& m, float start, float freq, float amp, float pan, std::initializer_list<float> ratios,
            float decay, float length, float inharmonic = 0) {
    const std::size_t first = static_cast<std::size_t>(start * Rate);
    const std::size_t count = static_cast<std::size_t>(length * Rate);
    int n = 1;
    for (const float r : ratios) {
        // A little stiffness sharpens the upper partials as in a real string: with 0.0004 and r =
        // 8 the factor is about 1.013.
        const float f = freq * r * std::sqrt(1 + inharmonic * r * r);
        // Frequencies above half the sample rate would fold back as false tones. Breaking off,
        // rather than skipping one partial, relies on ratios in ascending order.
        if (f > Rate * 0.45f) break;
        const float pa = amp / std::pow(static_cast<float>(n), 1.6f) * (f > 4000 ? 4000 / f : 1.f);
        // Higher partials die sooner: the first fades at 1.05 times decay, the eighth at 4.2
        // times, so a note grows duller as it rings.
        const float rate = decay * (0.6f + 0.45f * static_cast<float>(n));
        const float w = TwoPi * f / Rate;
        for (std::size_t i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / Rate;
            const float env = std::min(1.f, t * 200) * std::exp(-t * rate);
            // The envelope is 0 at the first sample, so without the 0.1 s guard the loop would end
            // at once.
            if (env < 1e-4f && t > 0.1f) break;
            m.Add(first + i, pa * env * std::sin(w * static_cast<float>(i)), pan);
        }
        ++n;
    }
}

// Noise through a one-pole low-pass whose corner and level follow a function of time.
template <class Shape>
void NoiseBed(std::vector<float>& out, std::size_t frames, std::uint32_t seed, Shape shape) {
    // Two one-pole stages follow each other per channel, which cuts the highs more steeply than
    // one. Their state carries over between samples, so a moving corner makes no jumps.
    float lowL = 0, lowR = 0, low2L = 0, low2R = 0;
    std::uint32_t a = seed, b = seed ^ 0x1234567U;
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / Rate;
        float corner, level;
        shape(t, corner, level);
        const float k = 1 - std::exp(-TwoPi * corner / Rate);
        a = Hash(a);
        b = Hash(b);
        const float nl = Unit(a) * 2 - 1, nr = Unit(b) * 2 - 1;
        lowL += (nl - lowL) * k;
        lowR += (nr - lowR) * k;
        low2L += (lowL - low2L) * k;
        low2R += (lowR - low2R) * k;
        out[2 * i] += low2L * level;
        out[2 * i + 1] += low2R * level;
    }
}

}  // namespace

MusicRecipe MusicRecipe::FromWords(std::string_view text, std::uint32_t seed) {
    const std::set<std::string> words = Words(text);
    auto any = [&](std::initializer_list<const char*> list) {
        return std::any_of(list.begin(), list.end(), [&](const char* w) { return words.count(w) > 0; });
    };
    MusicRecipe r;
    r.seed = seed;
    // The two words may stand anywhere in the text. Together they keep the word lists below from
    // choosing pads, piano or chimes; drone, bells and the nature sounds are not affected.
    const bool melody = !(words.count("no") && words.count("melody"));
    r.pads = melody && any({"pads", "pad", "warm", "ambient", "horizons", "rise", "soft", "strings", "calm"});
    r.piano = melody && any({"piano", "keys", "chords"});
    r.drone = any({"drone", "unhurried", "deep", "om"});
    r.chimes = melody && any({"chimes", "chime", "crystal", "glass"});
    r.bells = any({"bell", "bells", "buoy"});
    r.ocean = any({"ocean", "swell", "waves", "sea", "surf", "shore", "tide"});
    r.lapping = !r.ocean && any({"harbour", "harbor", "lake", "river", "stream", "water"});
    r.wind = any({"wind", "breeze", "leaves", "forest"});
    r.birds = any({"birdsong", "birds", "bird", "forest", "dawn"});
    r.gulls = any({"gulls", "gull", "seagulls"});
    // gulls is not in this test, so a text that names nothing else also gets pads and piano.
    if (!(r.pads || r.piano || r.drone || r.chimes || r.bells || r.ocean || r.lapping || r.wind || r.birds))
        r.pads = r.piano = true;
    if (r.drone && !r.piano) r.pads = true;
    r.minor = any({"night", "sleep", "dark", "winding", "moon"});
    r.chordSeconds = any({"slow", "sleep", "unhurried", "long", "breath"}) ? 12 : 9;
    static const int roots[] = {0, 2, 3, 5, 7, 9};
    r.root = roots[seed % 6];
    if (any({"bed", "underscore"})) r.level = 0.35f;
    return r;
}

std::string MusicRecipe::Describe() const {
    std::string s = "music";
    for (auto [on, name] : {std::pair{pads, "pads"}, {piano, "piano"}, {drone, "drone"}, {chimes, "chimes"},
                            {bells, "bells"}, {ocean, "ocean"}, {lapping, "lapping"}, {wind, "wind"},
                            {birds, "birds"}, {gulls, "gulls"}, {minor, "minor"}})
        if (on) s += std::string(" ") + name;
    return s;
}

std::vector<float> RenderMusic(const MusicRecipe& r, float seconds) {
    const std::size_t frames = static_cast<std::size_t>(seconds * Rate);
    std::vector<float> out(frames * 2, 0.f);
    Mixer m{out, frames};
    Dice dice{r.seed};
    const float base = 48 + static_cast<float>(r.root);  // C3 + root
    // Calm progressions, as scale degrees in semitones above the key.
    static const int major[][4] = {{0, 9, 5, 7}, {0, 5, 9, 7}, {0, 7, 9, 5}, {5, 0, 7, 9}};
    static const int minor[][4] = {{9, 5, 0, 7}, {9, 7, 5, 7}, {9, 2, 5, 4}};
    const int* progression = r.minor ? minor[r.seed % 3] : major[r.seed % 4];
    // With 9-second chords, t = 20 falls in the third entry. t must not be negative, or the index
    // could be too; the pads clamp theirs to 0.
    auto chordAt = [&](float t) { return progression[static_cast<int>(t / r.chordSeconds) % 4]; };
    auto isMinorChord = [&](int degree) { return degree == 9 || degree == 2 || degree == 4; };
    static const int pentatonic[] = {0, 2, 4, 7, 9};
    // The struck instruments keep clear of the track's ends by these many seconds; a track of
    // a few seconds (the tests' media) keeps proportionally less, so that it is heard at all.
    const float clear = std::min(1.f, seconds / 20);
    // A 10 s track scales these margins by 0.5, so lead(4) is 2 s; from 20 s up they apply in
    // full.
    auto lead = [&](float s) { return s * clear; };

    if (r.pads) {
        // Each chord swells in and out over its own span, the next overlapping it.
        for (float start = -r.chordSeconds * 0.4f; start < seconds; start += r.chordSeconds) {
            // The chord is read at the middle of the step, as the swell starts early. With 9 s
            // chords the first runs from -3.6 s to 9.45 s and reads t = 0.9; the next starts at
            // 5.4 s and reads 9.9, the second chord.
            const int degree = chordAt(std::max(start + r.chordSeconds * 0.5f, 0.f));
            const float third = isMinorChord(degree) ? 3.f : 4.f;
            // Bass, root, fifth and the third an octave up: base 48 with degree 0 gives 36, 48, 55
            // and 64.
            const float notes[] = {base + degree - 12, base + degree, base + degree + 7, base + degree + 12 + third};
            const float span = r.chordSeconds * 1.45f;
            const std::size_t first = static_cast<std::size_t>(std::max(start, 0.f) * Rate);
            const std::size_t last = std::min(frames, static_cast<std::size_t>((start + span) * Rate));
            for (int v = 0; v < 4; ++v) {
                const float f = Midi(notes[v]);
                const float pan = (v - 1.5f) * 0.35f;
                const float amp = (v == 0 ? 0.05f : 0.035f);
                for (int d = 0; d < 3; ++d) {
                    const float fd = f * (1 + (static_cast<float>(d) - 1) * 0.0018f);
                    // Double precision, since a float phase grows coarse at the large sample
                    // numbers of a long track.
                    const double w = 2 * 3.141592653589793 * fd / Rate;
                    const double ph = dice.Next() * TwoPi;
                    for (std::size_t i = first; i < last; ++i) {
                        const float t = static_cast<float>(i) / Rate - start;
                        const float env = std::pow(std::sin(Pi * Clamp01(t / span)), 2.f);
                        const float breathe = 0.8f + 0.2f * std::sin(TwoPi * 0.07f * (static_cast<float>(i) / Rate) + v);
                        const double x = w * static_cast<double>(i) + ph;
                        m.Add(i, amp * env * breathe * static_cast<float>(std::sin(x) + 0.18 * std::sin(2 * x)),
                              pan + (static_cast<float>(d) - 1) * 0.3f);
                    }
                }
            }
        }
    }
    if (r.drone) {
        const float f = Midi(base - 12), g = Midi(base - 5);
        for (std::size_t i = 0; i < frames; ++i) {
            const float t = static_cast<float>(i) / Rate;
            const double pf = 2 * 3.141592653589793 * f * static_cast<double>(i) / Rate;
            const double pg = 2 * 3.141592653589793 * g * static_cast<double>(i) / Rate;
            const float swell = 0.75f + 0.25f * std::sin(TwoPi * t / 23);
            const float bright = 0.5f + 0.5f * std::sin(TwoPi * t / 31 + 1);
            const float v = 0.06f * swell * static_cast<float>(std::sin(pf) + 0.3 * bright * std::sin(2 * pf) +
                                                              0.5 * std::sin(pg) + 0.12 * bright * std::sin(3 * pf));
            m.Add(i, v, 0.15f * std::sin(TwoPi * t / 17));
        }
    }
    if (r.piano) {
        // Sparse notes of the chord and the scale, a soft chord at each change.
        float t = lead(1.5f);
        while (t < seconds - lead(4)) {
            const int degree = chordAt(t);
            // True in the first 1.2 s of a chord, so at t = 18.5 with 9 s chords. The && below
            // draws from the dice only then.
            const bool change = std::fmod(t, r.chordSeconds) < 1.2f;
            if (change && dice.Next() < 0.7f) {
                const float third = isMinorChord(degree) ? 3.f : 4.f;
                for (const float n : {0.f, 7.f, 12 + third})
                    Struck(m, t + n * 0.004f, Midi(base + degree + n), 0.05f, -0.2f + n * 0.02f,
                           {1, 2, 3, 4, 5, 6, 7, 8}, 0.9f, 6, 0.0004f);
            }
            // The step indexes five entries, so Next has to stay below 1. Steps count from the
            // key, not the chord, which keeps the melody in one scale across chord changes.
            const int step = pentatonic[static_cast<int>(dice.Next() * 5)];
            const float note = base + 24 + static_cast<float>(step) + (dice.Next() < 0.3f ? 12.f : 0.f);
            Struck(m, t, Midi(note), 0.065f, dice.Range(-0.5f, 0.5f), {1, 2, 3, 4, 5, 6, 7, 8}, 1.1f, 5, 0.0004f);
            t += dice.Range(1.4f, 3.6f) * (r.minor ? 1.3f : 1.f);
        }
    }
    if (r.chimes) {
        for (float t = lead(2); t < seconds - lead(3); t += dice.Range(2.5f, 7)) {
            const int step = pentatonic[static_cast<int>(dice.Next() * 5)];
            Struck(m, t, Midi(base + 36 + static_cast<float>(step)), 0.03f, dice.Range(-0.8f, 0.8f),
                   {1, 2.76f, 5.4f, 8.93f}, 0.35f, 7);
        }
    }
    if (r.bells) {
        for (float t = lead(3); t < seconds - lead(4); t += dice.Range(5.5f, 9)) {
            const float f = Midi(base + 12 + (dice.Next() < 0.5f ? 0.f : 7.f));
            // Ratios like those of a church bell: a hum an octave below, a minor third at 1.19 and
            // a fifth at 1.5. The fixed pan keeps the bell in one place.
            Struck(m, t, f, 0.07f, -0.35f, {0.5f, 1, 1.19f, 1.5f, 2, 2.52f, 3}, 0.45f, 8);
        }
    }
    if (r.ocean || r.lapping) {
        const float period = r.ocean ? 9.5f : 4.5f;
        const float level = r.ocean ? 0.55f : 0.22f;
        NoiseBed(out, frames, r.seed ^ 0x0ceaU, [&](float t, float& corner, float& gain) {
            // s runs from 0 to 1, squared so that lulls last longer than crests; the inner 37 s
            // sine shifts the timing, so waves are not evenly spaced.
            const float s = std::pow(0.5f + 0.5f * std::sin(TwoPi * t / period + 0.6f * std::sin(TwoPi * t / 37)), 2.f);
            corner = (r.ocean ? 250 : 350) + (r.ocean ? 1300 : 700) * s;
            gain = level * (0.2f + 0.8f * s);
        });
    }
    if (r.wind) {
        NoiseBed(out, frames, r.seed ^ 0x3171U, [&](float t, float& corner, float& gain) {
            // The weights keep gust between 0 and 1, so the corner lies between 500 and 1200 Hz
            // and the gain at 0.12 or below.
            const float gust = 0.5f + 0.3f * std::sin(TwoPi * t / 13) + 0.2f * std::sin(TwoPi * t / 5.3f + 1);
            corner = 500 + 700 * gust;
            gain = 0.12f * gust;
        });
    }
    if (r.birds) {
        for (float t = lead(1); t < seconds - lead(2); t += dice.Range(1.2f, 4.5f)) {
            const float pan = dice.Range(-0.9f, 0.9f), f0 = dice.Range(2600, 4800), amp = dice.Range(0.015f, 0.04f);
            const int syllables = 2 + static_cast<int>(dice.Next() * 5);
            const float sweep = dice.Range(-0.45f, 0.3f);
            float s = t;
            for (int k = 0; k < syllables; ++k) {
                const float len = dice.Range(0.05f, 0.13f);
                const std::size_t first = static_cast<std::size_t>(s * Rate), n = static_cast<std::size_t>(len * Rate);
                float phase = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    const float q = static_cast<float>(i) / static_cast<float>(n);
                    const float f = f0 * (1 + sweep * q) * (1 + 0.03f * std::sin(TwoPi * 40 * q * len));
                    // The phase is summed step by step because the pitch changes; multiplying the
                    // current f by the elapsed time would bend it wrongly.
                    phase += TwoPi * f / Rate;
                    m.Add(first + i, amp * std::sin(Pi * q) * std::sin(phase), pan);
                }
                s += len + dice.Range(0.02f, 0.08f);
            }
        }
    }
    if (r.gulls) {
        for (float t = lead(4); t < seconds - lead(3); t += dice.Range(9, 22)) {
            const float pan = dice.Range(-0.8f, 0.8f);
            const int calls = 2 + static_cast<int>(dice.Next() * 3);
            for (int k = 0; k < calls; ++k) {
                const float s = t + static_cast<float>(k) * 0.42f, len = 0.32f;
                const std::size_t first = static_cast<std::size_t>(s * Rate), n = static_cast<std::size_t>(len * Rate);
                float phase = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    const float q = static_cast<float>(i) / static_cast<float>(n);
                    const float f = 1900 - 800 * q + 60 * std::sin(TwoPi * 18 * q);
                    phase += TwoPi * f / Rate;
                    // The power 0.6 moves the peak forward, to about 0.1 s of a 0.32 s call, so it
                    // starts quickly and trails off.
                    const float env = std::sin(Pi * std::pow(q, 0.6f));
                    m.Add(first + i, 0.012f * env * (std::sin(phase) + 0.5f * std::sin(2 * phase) + 0.25f * std::sin(3 * phase)), pan);
                }
            }
        }
    }

    Reverb hall(MusicSampleRate, 0.85f, 0.4f);
    hall.Apply(out, r.chimes || r.bells ? 0.5f : 0.35f);

    // Every track at about the same loudness (-20 dB RMS); the rare peaks above that are
    // rounded off rather than clipped.
    double power = 0;
    for (const float s : out) power += static_cast<double>(s) * s;
    const float rms = static_cast<float>(std::sqrt(power / std::max<std::size_t>(out.size(), 1)));
    // An RMS of 0.1 is -20 dB. Level 0.35 lowers it to 0.035, about -29 dB, and silence gets gain
    // 0 instead of a division by zero.
    const float gain = rms > 0 ? 0.1f / rms * r.level : 0.f;
    // A 60 s track fades in over 4 s and out over 6; a 12 s one over 2 and 2.4.
    const float fade = std::min(4.f, seconds / 6), fadeOut = std::min(6.f, seconds / 5);
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / Rate;
        const float env = Smooth(0, fade, t) * Smooth(seconds, seconds - fadeOut, t);
        // tanh stays within -1 and 1 and hardly alters quiet samples (0.1 becomes 0.0997). The
        // fade is applied after it, so it scales the finished sound evenly.
        for (int c = 0; c < 2; ++c) out[2 * i + c] = std::tanh(out[2 * i + c] * gain) * env;
    }
    return out;
}

}  // namespace demogen
