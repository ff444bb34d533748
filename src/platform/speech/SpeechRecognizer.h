#pragma once
// The platform's speech recogniser, one for the run: records the microphone while asked
// to, finds where the user speaks (voice detection: an utterance ends after a pause) and
// reports what was said, alternatives ranked best first. It hears nothing while recording
// is off, so the app's own voice-over is never taken for the user.
//
//   auto& r = SpeechRecognizer::Instance();
//   r.RecognitionSuccess.Add(HandlerKey::Of(this), [](const RecognitionResult& res, int request) { ... });
//   r.StartRecord(true);  ...  r.StopRecord();
//
// Events are raised on the main thread, in a frame after the audio that completed them.
#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/speech/RecognitionResult.h"

namespace lv {

class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;

    // The recogniser of the run: offline (PocketSphinx with the domain model).
    static SpeechRecognizer& Instance();

    // Starts recording (again, if it was). With voice detection every utterance gets a
    // result while recording goes on; without it the whole recording is one utterance,
    // reported when it stops. A recording that cannot start (no model for the language,
    // no microphone, no permission) raises RecordFailed and does not record.
    virtual void StartRecord(bool voiceDetection) = 0;
    // Stops recording: what is being said is dropped (with voice detection) and no
    // result of this recording comes any more, or the recording is decoded (without).
    virtual void StopRecord() = 0;
    virtual bool IsRecording() const = 0;

    // "en-US" (the tags of SpeechModel). False for a language there is no model for;
    // the language then stays as it was.
    virtual bool SetLanguage(std::string_view language) = 0;
    virtual std::string Language() const = 0;

    // A recognised utterance and its request number (counting from 1 over the run). An
    // utterance heard but not understood comes with no results.
    Event<const RecognitionResult&, int> RecognitionSuccess;
    // Why a recording failed; recording is off.
    Event<const std::string&> RecordFailed;
};

}  // namespace lv
