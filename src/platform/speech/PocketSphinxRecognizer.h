#pragma once
// The offline recogniser: the microphone's samples go, frame by frame, to a worker thread
// that runs voice detection and PocketSphinx (SpeechStream); results come back through
// the main-thread dispatch queue. The worker reports busy to the headless clock, so a
// simulated run hears and answers the same way however fast the machine is.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/BusyGate.h"
#include "platform/speech/SpeechRecognizer.h"

namespace lv {

class PocketSphinxRecognizer : public SpeechRecognizer {
public:
    PocketSphinxRecognizer();
    ~PocketSphinxRecognizer() override;

    void StartRecord(bool voiceDetection) override;
    void StopRecord() override;
    bool IsRecording() const override { return _recording; }
    bool SetLanguage(std::string_view language) override;
    std::string Language() const override { return _language; }

    // Loads the model of the current language on the worker now, so the first recording
    // answers at once (the app calls it at start-up; loading takes about half a second).
    void Preload();
    // Back to how a run starts: not recording, no handlers, en-US, request count 0. The
    // loaded model stays (tests, Engine::Reset).
    void Reset();

private:
    struct Worker;
    void Pump();
    void Fail(const std::string& why);
    void Deliver(int session, RecognitionResult result);
    void AppendSamples(const std::vector<float>& in, int rate, std::vector<int16_t>& out);

    std::shared_ptr<PocketSphinxRecognizer*> _alive;  // for work posted by the worker
    std::unique_ptr<Worker> _worker;
    BusyGate::Source _busy;
    std::string _language = "en-US";
    bool _recording = false;
    bool _voiceDetection = true;
    bool _ownsMicrophone = false;
    int _session = 0;        // the recording being made
    int _acceptSession = 0;  // the recording whose results are still wanted
    int _requests = 0;
    int _pumpId = 0;
    int _readPosition = 0;   // next microphone sample to read
    double _resamplePhase = 0;
    float _lastSample = 0;
};

}  // namespace lv
