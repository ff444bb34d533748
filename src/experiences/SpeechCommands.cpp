/*
 * Lets a script check and drive the experiences that wait for the user. Each command returns an
 * empty string on success and otherwise the reason it failed; wrong arguments are refused before
 * anything is looked at or set off.
 */
#include "experiences/SpeechCommands.h"

#include "experiences/InteractiveLoader.h"
#include "experiences/InteractivePrefab.h"
#include "experiences/SpeechRecognition.h"
#include "input/InputController.h"
#include "platform/engine/Engine.h"

namespace lv::SpeechCommands {

std::string ExpectAwaitingClick(const std::vector<std::string>& args) {
    if (!args.empty()) return "Interactive.ExpectAwaitingClick takes no arguments";
    InteractiveLoader* loader = InteractiveLoader::Instance.Get();
    InteractivePrefab* experience = loader ? loader->Instantiated() : nullptr;
    if (!experience) return "no experience is running";
    return experience->IsListeningToClick() ? std::string() : "no step waits for a click";
}

std::string ExpectRecording(const std::vector<std::string>& args) {
    if (args.size() != 1 || (args[0] != "yes" && args[0] != "no")) return "expected yes or no";
    const SpeechRecognition* speech = SpeechRecognition::Instance.Get();
    // Without a recogniser this counts as not recording, so "no" passes and "yes" fails.
    const bool recording = speech && speech->IsRecording();
    if (recording == (args[0] == "yes")) return {};
    return recording ? "recording, expected not" : "not recording, expected recording";
}

std::string Click(const std::vector<std::string>& args) {
    if (!args.empty()) return "Interactive.Click takes no arguments";
    InputController::OnClick.Invoke();
    // One frame runs before the command returns, so that what the click set off can move on before
    // the script continues.
    Engine::Frame();
    return {};
}

}  // namespace lv::SpeechCommands
