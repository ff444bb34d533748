/*
 * Cuts the stream into 10 ms frames, measures each one's level against a moving noise floor and
 * turns runs of loud and quiet frames into events. Feed assembles the frames, Frame holds the
 * state machine and EndUtterance closes an utterance from there or from Finish. Outside an
 * utterance the frames go into a short history that becomes the pre-roll; inside one they are sent
 * at once, or held once the quiet outlasts the tail. Filter, floor and position carry over between
 * calls, so a detector serves one continuous stream.
 */
#include "platform/speech/VoiceActivityDetector.h"

#include <algorithm>
#include <cmath>

namespace lv {

namespace {
constexpr double kFrameSeconds = 0.01;
// How fast the noise floor may rise (dB per second): outside speech it follows a room
// that got louder within seconds; inside it hardly moves, so long speech is not swallowed.
constexpr float kFloorRiseQuiet = 3.f;
// Over 15 s of speech the floor can rise by 7.5 dB at most; at the quiet rate it could be 45 dB.
constexpr float kFloorRiseSpeech = 0.5f;
constexpr float kFloorFall = 0.3f;  // share of the gap closed per frame when the level drops

// At least one frame, even for a duration of 0; 0.35 s gives 35.
int Frames(double seconds) { return std::max(1, static_cast<int>(std::lround(seconds / kFrameSeconds))); }

void Append(std::vector<VoiceActivityDetector::Event>& events, VoiceActivityDetector::Kind kind,
            const std::vector<int16_t>& audio, int64_t sample) {
    // Joins audio to a preceding Start or Audio, which keeps its own sample position. A Pause in
    // between prevents joining, so the order of events survives.
    if (kind == VoiceActivityDetector::Kind::Audio && !events.empty() &&
        (events.back().kind == VoiceActivityDetector::Kind::Audio || events.back().kind == VoiceActivityDetector::Kind::Start)) {
        events.back().audio.insert(events.back().audio.end(), audio.begin(), audio.end());
        return;
    }
    events.push_back({kind, audio, sample});
}
}  // namespace

VoiceActivityDetector::VoiceActivityDetector(Options options)
    : _o(options), _frame(std::max(1, static_cast<int>(std::lround(options.sampleRate * kFrameSeconds)))) {}

void VoiceActivityDetector::Feed(std::span<const int16_t> samples, std::vector<Event>& events) {
    size_t i = 0;
    // Completes the frame begun by an earlier call first, so frame boundaries do not depend on how
    // the caller splits the stream: with 100 of 160 samples waiting, 60 are taken.
    if (!_partial.empty()) {
        const size_t take = std::min(samples.size(), static_cast<size_t>(_frame) - _partial.size());
        _partial.insert(_partial.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(take));
        i = take;
        if (_partial.size() < static_cast<size_t>(_frame)) return;
        Frame(_partial.data(), events);
        _partial.clear();
    }
    for (; i + static_cast<size_t>(_frame) <= samples.size(); i += static_cast<size_t>(_frame)) Frame(samples.data() + i, events);
    _partial.assign(samples.begin() + static_cast<std::ptrdiff_t>(i), samples.end());
}

void VoiceActivityDetector::Finish(std::vector<Event>& events) {
    _partial.clear();
    if (_inUtterance) EndUtterance(events);
}

void VoiceActivityDetector::Frame(const int16_t* frame, std::vector<Event>& events) {
    // Level of the frame without its DC and rumble (a first-order high-pass near 40 Hz).
    double energy = 0;
    for (int i = 0; i < _frame; ++i) {
        const float x = frame[i];
        _hp = x - _lastIn + 0.985f * _hp;
        _lastIn = x;
        energy += static_cast<double>(_hp) * _hp;
    }
    // The 1e-12 keeps the logarithm finite: pure silence reads -120 dB, full scale is about 0.
    const float db = static_cast<float>(10 * std::log10(energy / _frame / (32768.0 * 32768.0) + 1e-12));
    if (!_floorSet) {
        _floorDb = db;
        _floorSet = true;
    }
    // Both tests use the floor before this frame moves it. With a floor of -60 dB, onset needs
    // more than -48; sustaining would need -53, but the minimum level raises that to -50.
    const bool loud = db > _floorDb + _o.onsetDb && db > _o.minLevelDb;
    const bool active = db > _floorDb + _o.sustainDb && db > _o.minLevelDb;
    if (db < _floorDb)
        _floorDb += kFloorFall * (db - _floorDb);
    else
        _floorDb += std::min(db - _floorDb, static_cast<float>((_inUtterance ? kFloorRiseSpeech : kFloorRiseQuiet) * kFrameSeconds));

    std::vector<int16_t> samples(frame, frame + _frame);
    const int64_t at = _position;
    _position += _frame;

    if (!_inUtterance) {
        _history.push_back(std::move(samples));
        while (static_cast<int>(_history.size()) > Frames(_o.preRollSeconds)) _history.pop_front();
        // One frame that is not loud starts the count again; by default five in a row are needed.
        _loudRun = loud ? _loudRun + 1 : 0;
        if (_loudRun < Frames(_o.onsetSeconds)) return;
        std::vector<int16_t> audio;
        for (const auto& f : _history) audio.insert(audio.end(), f.begin(), f.end());
        // _position is already past this frame. With 30 frames of history (4800 samples) and
        // _position at 16000, the utterance starts at 11200.
        const int64_t start = _position - static_cast<int64_t>(audio.size());
        events.push_back({Kind::Start, std::move(audio), start});
        _inUtterance = true;
        // The onset frames count as speech, and the pre-roll counts towards the maximum length.
        _speechFrames = _loudRun;
        _utteranceFrames = static_cast<int>(_history.size());
        _quietRun = 0;
        _lastSpeechEnd = _position;
        _history.clear();
        _held.clear();
        return;
    }

    ++_utteranceFrames;
    if (active) {
        ++_speechFrames;
        _quietRun = 0;
        _lastSpeechEnd = _position;
        // Speech again after a short pause: the pause belongs to the utterance after all.
        if (!_held.empty()) {
            // The held quiet goes out before the current frame, so the audio stays gapless and in
            // order.
            Append(events, Kind::Audio, _held, at - static_cast<int64_t>(_held.size()));
            _held.clear();
        }
        Append(events, Kind::Audio, samples, at);
    } else {
        ++_quietRun;
        if (_quietRun <= Frames(_o.tailSeconds)) {
            Append(events, Kind::Audio, samples, at);
            // Equality makes this fire once per quiet run, here at frame 15. End follows at frame
            // 35 if the quiet lasts, which leaves the decoder a 0.2 s head start.
            if (_quietRun == Frames(_o.tailSeconds) && _speechFrames >= Frames(_o.minSpeechSeconds))
                events.push_back({Kind::Pause, {}, _position});
        } else {
            _held.insert(_held.end(), samples.begin(), samples.end());
        }
    }
    if (_quietRun >= Frames(_o.endPauseSeconds) || _utteranceFrames >= Frames(_o.maxUtteranceSeconds)) EndUtterance(events);
}

void VoiceActivityDetector::EndUtterance(std::vector<Event>& events) {
    const bool speech = _speechFrames >= Frames(_o.minSpeechSeconds);
    // The position is the end of the last active frame, so it lies before the tail already sent.
    events.push_back({speech ? Kind::End : Kind::Discard, {}, _lastSpeechEnd});
    _inUtterance = false;
    _loudRun = 0;
    _quietRun = 0;
    _speechFrames = 0;
    _utteranceFrames = 0;
    _held.clear();
    // With the history emptied, the next pre-roll cannot repeat audio of this utterance.
    _history.clear();
}

}  // namespace lv
