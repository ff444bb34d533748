/*
 * Records from the microphone and turns the speech into recognition events. Once a frame Pump
 * takes the new samples, brings them to 16 kHz and queues them for a worker, whose thread owns the
 * decoder and the stream; results and load errors come back through Dispatch. A recording's jobs
 * must be queued in the order Begin, Audio, Finish. Each job and result carries its session
 * number, so whatever arrives late from an earlier recording can be recognised and dropped.
 */
#include "platform/speech/PocketSphinxRecognizer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/Dispatch.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JobThread.h"
#include "platform/engine/Log.h"
#include "platform/media/Microphone.h"
#include "platform/speech/PocketSphinxDecoder.h"
#include "platform/speech/SpeechModel.h"
#include "platform/speech/SpeechStream.h"

namespace lv {

namespace {
constexpr int kRate = 16000;          // what the model was trained on
constexpr int kRingSeconds = 10;      // microphone ring when we start it ourselves

// Compares all the model's paths, so that a new recording in the same language reuses the loaded
// decoder.
bool SameModel(const SpeechModel& a, const SpeechModel& b) {
    return a.acousticModel == b.acousticModel && a.dictionary == b.dictionary && a.generalLm == b.generalLm &&
           a.domainGrammar == b.domainGrammar && a.domainWords == b.domainWords;
}
}  // namespace

// The half that works on the job thread. It reaches the recogniser only through Post, never
// directly.
struct PocketSphinxRecognizer::Worker {
    enum class Kind { Load, Begin, Audio, Finish };
    struct Job {
        Kind kind = Kind::Audio;
        int session = 0;
        std::optional<SpeechModel> model = std::nullopt;
        bool voiceDetection = true;
        bool decodeOpen = false;
        std::vector<int16_t> audio = {};
    };

    // The owner is a weak pointer to a shared cell holding the recogniser's address; once the cell
    // is gone, posted calls do nothing.
    explicit Worker(std::weak_ptr<PocketSphinxRecognizer*> owner) : owner(std::move(owner)) {}

    void Add(Job job) { jobs.Add(std::move(job)); }
    bool Busy() const { return jobs.Busy(); }

    // Worker thread from here on.
    bool Ensure(const SpeechModel& model, int session) {
        if (decoder && SameModel(loaded, model)) return true;
        decoder.reset();
        stream.reset();
        std::string error;
        decoder = PocketSphinxDecoder::Open(model, PocketSphinxDecoder::Options{}, &error);
        if (decoder) {
            loaded = model;
            return true;
        }
        // Session 0 stands for a preload, which no recording waits for, so its error is only
        // logged. For a recording, the session is compared again when the call runs, as another
        // may have started meanwhile.
        if (session) Post([session, error](PocketSphinxRecognizer& r) {
            if (session == r._session && r._recording) r.Fail(error);
        });
        else
            Log::Error("speech: {}", error);
        return false;
    }

    void Do(Job& job) {
        switch (job.kind) {
        case Kind::Load:
            if (job.model) Ensure(*job.model, 0);
            break;
        case Kind::Begin:
            // The old stream goes before Ensure may replace the decoder it was built on. If
            // loading fails there is no stream, and the session's Audio and Finish jobs pass
            // without effect.
            stream.reset();
            streamSession = 0;
            if (job.model && Ensure(*job.model, job.session)) {
                stream = std::make_unique<SpeechStream>(*decoder, job.voiceDetection);
                streamSession = job.session;
            }
            break;
        case Kind::Audio:
            if (stream && job.session == streamSession) Send(job.session, stream->Feed(job.audio));
            break;
        case Kind::Finish:
            // Finish can still yield utterances, so they are sent before the stream is dropped.
            if (stream && job.session == streamSession) Send(job.session, stream->Finish(job.decodeOpen));
            stream.reset();
            streamSession = 0;
            break;
        }
    }

    void Send(int session, std::vector<SpeechStream::Utterance> utterances) {
        for (auto& u : utterances)
            Post([session, result = std::move(u.result)](PocketSphinxRecognizer& r) mutable { r.Deliver(session, std::move(result)); });
    }

    template <class F> void Post(F fn) {
        // The closure holds a copy of the owner rather than the worker's this, so it may run after
        // the worker is gone.
        Dispatch::Post([owner = owner, fn = std::move(fn)]() mutable {
            if (auto alive = owner.lock()) fn(**alive);
        });
    }

    std::weak_ptr<PocketSphinxRecognizer*> owner;
    std::unique_ptr<PocketSphinxDecoder> decoder;
    SpeechModel loaded;
    std::unique_ptr<SpeechStream> stream;
    int streamSession = 0;
    JobThread<Job> jobs{[this](Job& job) { Do(job); }};  // last: its thread uses all of the above
};

PocketSphinxRecognizer::PocketSphinxRecognizer() {
    // Made before the worker, which takes its weak pointer from it.
    _alive = std::make_shared<PocketSphinxRecognizer*>(this);
    _worker = std::make_unique<Worker>(_alive);
    _busy = BusyGate::Source("speech recogniser", [w = _worker.get()] { return w->Busy(); });
}

PocketSphinxRecognizer::~PocketSphinxRecognizer() {
    if (_recording && _ownsMicrophone) Microphone::End();
    // Dropped before the worker, so calls already posted, or posted while it shuts down, find no
    // recogniser.
    _alive.reset();
    _worker.reset();
}

// An unsupported language leaves the current one in place. A change takes effect at the next
// Preload or StartRecord; a running recording keeps the model it began with.
bool PocketSphinxRecognizer::SetLanguage(std::string_view language) {
    if (!SpeechModel::Supported(language)) {
        Log::Warning("speech: no model for the language '{}'; staying with {}", language, _language);
        return false;
    }
    _language = SpeechModel::Normalise(language);
    return true;
}

void PocketSphinxRecognizer::Preload() {
    std::string error;
    auto model = SpeechModel::Find(_language, &error);
    if (!model) {
        Log::Error("speech: {}", error);
        return;
    }
    _worker->Add({Worker::Kind::Load, 0, std::move(model)});
}

void PocketSphinxRecognizer::StartRecord(bool voiceDetection) {
    if (_recording) StopRecord();
    // From here on, results and errors of earlier recordings no longer match. Nothing is accepted
    // until the microphone runs.
    ++_session;
    _acceptSession = 0;
    std::string error;
    auto model = SpeechModel::Find(_language, &error);
    if (model && !Microphone::HasPermission()) error = "the microphone permission was refused";
    if (model && error.empty() && !Microphone::HasInput()) error = "there is no microphone";
    if (!error.empty()) {
        // Reported from the next frame, as every answer of the recogniser is.
        Dispatch::Post([owner = std::weak_ptr(_alive), error, session = _session] {
            if (auto alive = owner.lock(); alive && (*alive)->_session == session) (*alive)->Fail(error);
        });
        return;
    }
    // A recording already running is shared, at its own rate, and is not ended by us.
    _ownsMicrophone = !Microphone::IsRecording();
    if (_ownsMicrophone && !Microphone::Start(true, kRingSeconds, kRate)) {
        Fail("the microphone cannot record");
        return;
    }
    _recording = true;
    _voiceDetection = voiceDetection;
    _acceptSession = _session;
    // Reading starts at the current position, so what a shared recording captured earlier is left
    // out.
    _readPosition = Microphone::GetPosition();
    _resamplePhase = 0;
    _lastSample = 0;
    _worker->Add({Worker::Kind::Begin, _session, std::move(model), voiceDetection});
    // The hook is added once and stays between recordings; Pump returns at once when none is
    // running.
    if (!_pumpId) _pumpId = Engine::AddPhaseHandler(FramePhase::Input, [this] { Pump(); });
}

void PocketSphinxRecognizer::StopRecord() {
    if (!_recording) return;
    // Must come before the microphone ends, and before Finish is queued, or the last samples would
    // be lost.
    Pump();  // what the microphone has so far belongs to this recording
    _recording = false;
    if (_ownsMicrophone) Microphone::End();
    _ownsMicrophone = false;
    // Without voice detection the recording is the utterance: it is decoded now.
    _worker->Add({Worker::Kind::Finish, _session, std::nullopt, _voiceDetection, !_voiceDetection});
    // With voice detection, results still on their way are dropped after a stop. Without it the
    // session stays open for the one result that Finish brings.
    if (_voiceDetection) _acceptSession = 0;
}

void PocketSphinxRecognizer::Pump() {
    if (!_recording) return;
    if (!Microphone::IsRecording()) {
        Fail("the microphone stopped recording");
        return;
    }
    const int ring = Microphone::Samples();
    const int position = Microphone::GetPosition();
    if (ring <= 0) return;
    // The distance round the ring. With a ring of 160000, a read position of 159000 and a position
    // of 500, the first remainder is -158500, and adding the ring gives 1500 samples.
    const int count = ((position - _readPosition) % ring + ring) % ring;
    if (count == 0) return;
    std::vector<float> data(static_cast<size_t>(count));
    // On a failed read the read position stays, so the next frame asks for these samples again.
    if (!Microphone::GetData(data, _readPosition)) return;
    _readPosition = position;
    std::vector<int16_t> samples;
    AppendSamples(data, Microphone::Frequency(), samples);
    if (!samples.empty()) _worker->Add({Worker::Kind::Audio, _session, std::nullopt, _voiceDetection, false, std::move(samples)});
}

void PocketSphinxRecognizer::AppendSamples(const std::vector<float>& in, int rate, std::vector<int16_t>& out) {
    auto pcm = [](float x) { return static_cast<int16_t>(std::lround(std::clamp(x, -1.f, 1.f) * 32767.f)); };
    if (rate == kRate || rate <= 0) {
        out.reserve(out.size() + in.size());
        for (float x : in) out.push_back(pcm(x));
        return;
    }
    // Someone else's recording at another rate: linear interpolation, carried across calls.
    const double step = static_cast<double>(rate) / kRate;
    // t counts input samples from the start of this block, and the output lies between in[i - 1]
    // and in[i], so no sample of the next block is needed. At 48000 Hz the step is 3: a block of 4
    // gives outputs at t = 0 (the last sample of the block before) and t = 3 (in[2]), and t ends
    // at 6. The phase carried over is 2, so the next block starts with its in[1], three samples
    // on.
    double t = _resamplePhase;
    for (; t < static_cast<double>(in.size()); t += step) {
        const auto i = static_cast<size_t>(t);
        const float frac = static_cast<float>(t - static_cast<double>(i));
        const float before = i == 0 ? _lastSample : in[i - 1];
        out.push_back(pcm(before + (in[i] - before) * frac));
    }
    _resamplePhase = t - static_cast<double>(in.size());
    if (!in.empty()) _lastSample = in.back();
}

void PocketSphinxRecognizer::Fail(const std::string& why) {
    Log::Error("speech: recording failed: {}", why);
    if (_recording) {
        _recording = false;
        if (_ownsMicrophone) Microphone::End();
        _ownsMicrophone = false;
        _worker->Add({Worker::Kind::Finish, _session, std::nullopt, _voiceDetection, false});
    }
    // Closed before the event is raised, so a handler may call StartRecord without its new session
    // being wiped afterwards.
    _acceptSession = 0;
    RecordFailed.Invoke(why);
}

void PocketSphinxRecognizer::Deliver(int session, RecognitionResult result) {
    // Drops results of recordings that were replaced, failed or reset.
    if (session != _acceptSession) return;
    // Cleared before the event for the same reason as in Fail: the handler may start the next
    // recording.
    if (!_voiceDetection && !_recording) _acceptSession = 0;  // the one result of the recording
    RecognitionSuccess.Invoke(result, ++_requests);
}

void PocketSphinxRecognizer::Reset() {
    if (_recording) {
        _recording = false;
        if (_ownsMicrophone) Microphone::End();
        _ownsMicrophone = false;
        // Queued before the session number moves on, so that it carries the number of the stream
        // it ends.
        _worker->Add({Worker::Kind::Finish, _session, std::nullopt, _voiceDetection, false});
    }
    // Makes errors already posted stale. The worker keeps its loaded decoder for the next
    // recording.
    ++_session;
    _acceptSession = 0;
    _requests = 0;
    _language = "en-US";
    _pumpId = 0;  // Engine::Reset drops the phase hooks
    RecognitionSuccess.Clear();
    RecordFailed.Clear();
}

}  // namespace lv
