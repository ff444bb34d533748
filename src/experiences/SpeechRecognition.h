#pragma once
// The app's single entry point for speech: starts and stops a recording, shows that it
// listens, and hands what was said to whoever listens to OnAlternatives (the most likely
// phrase first). The recogniser behind it is a component of its own that derives from this
// and becomes Instance; until one exists nothing records and nothing is raised.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ResetRegistry.h"

namespace lv {

class SpeechRecognition : public Component {
public:
    static inline Handle<SpeechRecognition> Instance;
    // The phrases of one recognition, the most likely first.
    static inline Event<const std::vector<std::string>&> OnAlternatives;

    // Starts listening; the result comes through OnAlternatives.
    virtual void Record() = 0;
    virtual void Stop() = 0;
    virtual bool IsRecording() const = 0;

private:
    static void ResetStatics() { OnAlternatives.Clear(); }
    static inline const ResetRegistry::Entry _reset{&ResetStatics};
};

}  // namespace lv
