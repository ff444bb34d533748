#pragma once
// SpeechRecognition over the platform's recogniser (offline, src/platform/speech): one
// recording at a time, with voice detection, the recording indicator in front of the
// viewer while it listens, and the 25-second time-out. Lives for the run (on the persistent
// object the layout gives it); the first one made is Instance.
#include <string>
#include <vector>

#include "experiences/SpeechRecognition.h"
#include "platform/engine/Handle.h"
#include "platform/speech/RecognitionResult.h"

namespace lv {

class Object;
class SpeechRecognizer;

class PlatformSpeechRecognition : public SpeechRecognition {
public:
    static constexpr float TimeOutSeconds = 25;
    static constexpr const char* NoMessage = "Error: no message detected";
    static constexpr const char* EditorSkip = "Editor skip recognition";
    static constexpr const char* NothingUnderstood = "-";
    static constexpr float IndicatorDistance = 4;
    static constexpr float IndicatorThreshold = 1;

    // The recording indicator (layout): shown while recording, kept in front of the viewer.
    Handle<Object> _recordingObject;

    void Record() override;
    void Stop() override;
    bool IsRecording() const override { return _isRecording; }

    // The phrases of a recognition, the most likely first; none when it is to be ignored
    // (no result at all). A result whose first entry has no alternatives gives "-".
    static std::vector<std::string> Phrases(const RecognitionResult& result);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnResult(const RecognitionResult& result, int request);
    void OnFailed(const std::string& why);
    void Raise(std::vector<std::string> phrases);
    Routine TimeOut(int recording);

    bool _isRecording = false;
    bool _subscribed = false;
    int _recording = 0;  // the recording going on, so a stale time-out does nothing
    RoutineId _timeOut{};
};

}  // namespace lv
