#pragma once
// Script commands for the experiences that wait on the user and their speech.
//   call Interactive.ExpectAwaitingClick   a step of the running experience waits for a click
//   call Speech.ExpectRecording yes|no     SpeechRecognition is (not) recording
//   call Interactive.Click                 the app-wide click (the controller's trigger; a
//                                          headless run has no controller to press)
#include <string>
#include <vector>

namespace lv::SpeechCommands {

std::string ExpectAwaitingClick(const std::vector<std::string>& args);
std::string ExpectRecording(const std::vector<std::string>& args);
std::string Click(const std::vector<std::string>& args);

}  // namespace lv::SpeechCommands
