#pragma once
// The recogniser's work on a stream of 16 kHz audio: voice detection cuts it into
// utterances, each is decoded once it has ended and turned into ranked alternatives.
// Decoding starts as soon as the speech pauses, while the detector still waits to tell
// whether the pause ends the utterance; if speech resumes, that work is dropped. The wait
// and the decoding then overlap, and the answer comes soon after the pause has passed.
// Without voice detection the whole stream (up to a length limit) is one utterance,
// decoded when the stream is finished. Single-threaded: the live recogniser runs it on
// its worker thread, lumivale-speech on a file.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/speech/PocketSphinxDecoder.h"
#include "platform/speech/RecognitionResult.h"
#include "platform/speech/VoiceActivityDetector.h"

namespace lv {

class SpeechStream {
public:
    struct Utterance {
        RecognitionResult result;  // no results: speech was heard but nothing understood
        int64_t speechStart = 0;   // stream positions (samples)
        int64_t speechEnd = 0;
        int64_t decodeStart = 0;   // stream position when its decoding began
        double decodeSeconds = 0;     // how long the decoding took
        double decodeCpuSeconds = 0;  // the CPU time of this thread it took (what it costs a core of its own)
    };

    SpeechStream(PocketSphinxDecoder& decoder, bool voiceDetection,
                 VoiceActivityDetector::Options options = VoiceActivityDetector::Options{});

    // The utterances that this audio completes.
    std::vector<Utterance> Feed(std::span<const int16_t> samples);
    // The stream ends. `decodeOpen`: an utterance still going is decoded as it is (the end
    // of a file, or the end of a recording without voice detection); else it is dropped.
    std::vector<Utterance> Finish(bool decodeOpen);

    bool InSpeech() const { return _open; }
    int64_t Position() const { return _position; }

private:
    void Handle(std::vector<VoiceActivityDetector::Event>& events, std::vector<Utterance>& out);
    void Close(int64_t end, std::vector<Utterance>& out);
    void Decode(int64_t at);

    PocketSphinxDecoder& _decoder;
    bool _voiceDetection;
    VoiceActivityDetector _vad;
    size_t _maxSamples;
    bool _open = false;
    std::vector<int16_t> _audio;  // of the utterance going on
    int64_t _start = 0;
    int64_t _position = 0;
    // The decoding of the audio up to a pause: still the utterance while _decoded is set.
    bool _decoded = false;
    SpeechResult _result;
    int64_t _decodeStart = 0;
    double _decodeSeconds = 0;
    double _decodeCpuSeconds = 0;
};

}  // namespace lv
