#pragma once
namespace lv {
class PlatformSpeechRecognition;
// The app's speech entry point, made once and kept for the run: SpeechRecognition with its
// recording indicator ("Listening…" with a voice icon; in the world in front of the viewer
// on the headset, at the top of the screen on a phone). Returns the one there is.
PlatformSpeechRecognition* EnsureSpeechRecognition();
}  // namespace lv
