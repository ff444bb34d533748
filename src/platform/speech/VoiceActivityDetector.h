#pragma once
// Finds the utterances in a stream of 16-bit samples, 10 ms at a time: speech starts where
// the level rises well above the noise floor for a few frames running, and ends after a
// pause of quiet. The floor follows the room (quickly down, slowly up), so a fan or street
// noise is not taken for a voice. Bursts shorter than a syllable are dropped.
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace lv {

class VoiceActivityDetector {
public:
    struct Options {
        int sampleRate = 16000;
        double endPauseSeconds = 0.35;    // quiet after speech that ends the utterance
        double minSpeechSeconds = 0.12;   // an utterance with less speech than this is dropped
        double preRollSeconds = 0.3;      // audio from before the onset that belongs to it
        double tailSeconds = 0.15;        // quiet after the last speech that still belongs to it
        double maxUtteranceSeconds = 15;  // longer speech is cut into utterances of this length
        float onsetDb = 12;               // above the floor: a frame that may start speech
        float sustainDb = 7;              // above the floor: a frame that keeps speech going
        float minLevelDb = -50;           // dB full scale: frames below are never speech
        double onsetSeconds = 0.05;       // loud frames in a row that start speech
    };

    enum class Kind {
        Start,    // an utterance begins: `audio` is its pre-roll and first frames
        Audio,    // more of the utterance
        Pause,    // the speech may be over: quiet after its tail. The utterance is what came
                  // so far unless speech resumes (Audio follows); decoding may start now
        End,      // the utterance is over (enough speech in it): decode it
        Discard,  // the utterance was too short to be speech: forget it
    };
    struct Event {
        Kind kind;
        std::vector<int16_t> audio;  // for Start and Audio
        int64_t sample = 0;          // stream position of the event's first sample, the end of speech (End),
                                     // or where the pause was found (Pause)
    };

    VoiceActivityDetector() : VoiceActivityDetector(Options{}) {}
    explicit VoiceActivityDetector(Options options);

    // Feeds samples (any count); the events they complete are appended to `events`.
    void Feed(std::span<const int16_t> samples, std::vector<Event>& events);
    // The stream ends: an utterance in progress ends (or is discarded) now.
    void Finish(std::vector<Event>& events);

    bool InSpeech() const { return _inUtterance; }
    float NoiseFloorDb() const { return _floorDb; }
    const Options& GetOptions() const { return _o; }

private:
    void Frame(const int16_t* frame, std::vector<Event>& events);
    void EndUtterance(std::vector<Event>& events);

    Options _o;
    int _frame;  // samples per frame
    std::vector<int16_t> _partial;  // samples of the frame being filled
    std::deque<std::vector<int16_t>> _history;  // recent frames before an onset
    std::vector<int16_t> _held;  // quiet after the tail, kept until speech resumes or ends
    int64_t _position = 0;  // stream position of the next frame
    float _hp = 0, _lastIn = 0;  // DC blocker state
    float _floorDb = 0;
    bool _floorSet = false;
    bool _inUtterance = false;
    int _loudRun = 0;
    int _quietRun = 0;
    int _speechFrames = 0;
    int _utteranceFrames = 0;
    int64_t _lastSpeechEnd = 0;
};

}  // namespace lv
