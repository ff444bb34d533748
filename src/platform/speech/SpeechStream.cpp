/*
 * Collects the audio of one utterance at a time and has it decoded, driven by the detector's
 * events or, without voice detection, by Finish alone. Feed and Finish pass the events to Handle,
 * which gathers audio on Start and Audio, decodes on Pause and reports on End through Close. The
 * flag _decoded tells whether _result still matches _audio, so new audio must clear it.
 */
#include "platform/speech/SpeechStream.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace lv {

// The cast drops any fraction and the 1 makes up for it: 15 s at 16000 Hz gives 240001 samples.
// Only recordings without voice detection use this limit.
SpeechStream::SpeechStream(PocketSphinxDecoder& decoder, bool voiceDetection, VoiceActivityDetector::Options options)
    : _decoder(decoder),
      _voiceDetection(voiceDetection),
      _vad(options),
      _maxSamples(static_cast<size_t>(options.maxUtteranceSeconds * options.sampleRate) + 1) {}

std::vector<SpeechStream::Utterance> SpeechStream::Feed(std::span<const int16_t> samples) {
    std::vector<Utterance> out;
    if (!_voiceDetection) {
        if (!_open) {
            _open = true;
            _start = _position;
        }
        // A recording without voice detection keeps its first minutes (the limit of one utterance).
        const size_t room = _maxSamples > _audio.size() ? _maxSamples - _audio.size() : 0;
        _audio.insert(_audio.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(std::min(room, samples.size())));
        // Counts the samples that found no room too, so speechEnd is the true end of the stream
        // even when less was decoded.
        _position += static_cast<int64_t>(samples.size());
        return out;
    }
    std::vector<VoiceActivityDetector::Event> events;
    _vad.Feed(samples, events);
    // Advanced before Handle, because a decode begun in Close is stamped with _position.
    _position += static_cast<int64_t>(samples.size());
    Handle(events, out);
    return out;
}

std::vector<SpeechStream::Utterance> SpeechStream::Finish(bool decodeOpen) {
    std::vector<Utterance> out;
    if (!_voiceDetection) {
        if (_open && decodeOpen) Close(_position, out);
        _open = false;
        _audio.clear();
        return out;
    }
    std::vector<VoiceActivityDetector::Event> events;
    _vad.Finish(events);
    // As a Discard, the open utterance is dropped by Handle without the cost of a decode.
    if (!decodeOpen)
        for (auto& e : events)
            if (e.kind == VoiceActivityDetector::Kind::End) e.kind = VoiceActivityDetector::Kind::Discard;
    Handle(events, out);
    return out;
}

void SpeechStream::Handle(std::vector<VoiceActivityDetector::Event>& events, std::vector<Utterance>& out) {
    using Kind = VoiceActivityDetector::Kind;
    for (auto& e : events) {
        switch (e.kind) {
        case Kind::Start:
            _open = true;
            _decoded = false;
            _start = e.sample;
            _audio = std::move(e.audio);
            break;
        case Kind::Audio:
            if (_open) _audio.insert(_audio.end(), e.audio.begin(), e.audio.end());
            _decoded = false;  // speech went on after a pause
            break;
        case Kind::Pause:
            // The detector holds back the quiet that follows a Pause, so if End comes next, _audio
            // is still exactly what was decoded here.
            if (_open) Decode(e.sample);
            break;
        case Kind::End:
            if (_open) Close(e.sample, out);
            break;
        case Kind::Discard:
            _open = false;
            _decoded = false;
            _audio.clear();
            break;
        }
    }
}

namespace {
double ThreadCpuSeconds() {
    timespec t{};
    // This clock counts the calling thread alone, so both readings must be taken on the thread
    // that decodes.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
}  // namespace

void SpeechStream::Decode(int64_t at) {
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = ThreadCpuSeconds();
    _result = _decoder.Decode(_audio);
    _decodeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    _decodeCpuSeconds = ThreadCpuSeconds() - cpu0;
    _decodeStart = at;
    _decoded = true;
}

void SpeechStream::Close(int64_t end, std::vector<Utterance>& out) {
    // No usable decode exists when speech was cut by the length limit or by Finish before a pause,
    // or when voice detection is off.
    if (!_decoded) Decode(_position);
    _open = false;
    _decoded = false;
    Utterance u;
    u.speechStart = _start;
    u.speechEnd = end;
    u.decodeStart = _decodeStart;
    u.decodeSeconds = _decodeSeconds;
    u.decodeCpuSeconds = _decodeCpuSeconds;
    _audio.clear();
    // With no alternatives the utterance is still reported, with empty results.
    if (!_result.alternatives.empty()) u.result.results.push_back(std::move(_result));
    _result = {};
    out.push_back(std::move(u));
}

}  // namespace lv
