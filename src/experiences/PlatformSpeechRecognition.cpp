#include "experiences/PlatformSpeechRecognition.h"

#include <algorithm>

#include "input/FollowCameraExtension.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Singleton.h"
#include "platform/speech/SpeechRecognizer.h"
#include "platform/ui/Canvas.h"
#include "platform/xr/XrDevice.h"

namespace lv {

std::vector<std::string> PlatformSpeechRecognition::Phrases(const RecognitionResult& result) {
    if (result.results.empty()) return {};
    const auto& first = result.results.front().alternatives;
    if (first.empty()) return {NothingUnderstood};
    std::vector<SpeechAlternative> ranked(first.begin(), first.end());
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const SpeechAlternative& a, const SpeechAlternative& b) { return a.confidence > b.confidence; });
    std::vector<std::string> phrases;
    for (const auto& a : ranked) phrases.push_back(a.transcript);
    return phrases;
}

void PlatformSpeechRecognition::Awake() {
    if (!Singleton(this, Instance)) return;
    if (Object* indicator = _recordingObject.Get()) {
        // In the world (headset): kept in front of the viewer. On a phone's screen it stays put.
        if (auto* canvas = indicator->GetComponent<Canvas>(); canvas && canvas->GetRenderMode() == RenderMode::WorldSpace)
            FollowCamera(indicator, IndicatorDistance, IndicatorThreshold);
        indicator->SetActive(false);
    }
}

void PlatformSpeechRecognition::Start() {
    if (Instance.Get() != this) return;
    auto& recognizer = SpeechRecognizer::Instance();
    recognizer.RecognitionSuccess.Add(HandlerKey::Of(this), [this](const RecognitionResult& r, int request) { OnResult(r, request); });
    recognizer.RecordFailed.Add(HandlerKey::Of(this), [this](const std::string& why) { OnFailed(why); });
    _subscribed = true;
}

void PlatformSpeechRecognition::OnDestroy() {
    if (_subscribed) {
        auto& recognizer = SpeechRecognizer::Instance();
        recognizer.RecognitionSuccess.Remove(HandlerKey::Of(this));
        recognizer.RecordFailed.Remove(HandlerKey::Of(this));
        if (_isRecording) recognizer.StopRecord();
    }
    SingletonDestroy(this, Instance);
}

void PlatformSpeechRecognition::Record() {
    if (XrDevice::IsDevelopment()) {
        // No recording in the development environment: the answer comes at once.
        Raise({EditorSkip});
        return;
    }
    if (_isRecording) Stop();
    ++_recording;
    _isRecording = true;
    if (Object* indicator = _recordingObject.Get()) indicator->SetActive(true);
    auto& recognizer = SpeechRecognizer::Instance();
    recognizer.SetLanguage("en-US");
    recognizer.StartRecord(true);
    _timeOut = StartRoutine(TimeOut(_recording));
}

void PlatformSpeechRecognition::Stop() {
    SpeechRecognizer::Instance().StopRecord();
    if (Object* indicator = _recordingObject.Get()) indicator->SetActive(false);
    _isRecording = false;
    StopRoutine(_timeOut);
}

Routine PlatformSpeechRecognition::TimeOut(int recording) {
    co_await Seconds(TimeOutSeconds);
    if (!_isRecording || recording != _recording) co_return;
    _timeOut = {};  // this routine ends here; Stop must not stop it under its own feet
    Log::Info("speech: nothing recognised in {} s", TimeOutSeconds);
    Raise({NoMessage});
    if (recording == _recording) Stop();
}

void PlatformSpeechRecognition::OnResult(const RecognitionResult& result, int) {
    // The recording is over (time-out, Stop): a late answer has no one waiting for it.
    if (!_isRecording) return;
    auto phrases = Phrases(result);
    if (phrases.empty()) return;  // heard nothing usable: the time-out still applies
    const int recording = _recording;
    Raise(std::move(phrases));
    // A listener may have started a new recording; that one goes on.
    if (recording == _recording) Stop();
}

void PlatformSpeechRecognition::OnFailed(const std::string& why) {
    if (!_isRecording) return;
    // No microphone, no permission, no model: nothing can be heard, so the experience goes
    // on at once as if the time-out had passed.
    Log::Warning("speech: recording failed ({}); answering \"{}\"", why, NoMessage);
    const int recording = _recording;
    Raise({NoMessage});
    if (recording == _recording) Stop();
}

void PlatformSpeechRecognition::Raise(std::vector<std::string> phrases) { OnAlternatives.Invoke(phrases); }

}  // namespace lv
