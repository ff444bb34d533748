#pragma once
// The body scan: over a looping backdrop the voice asks where it hurts, pauses until the
// user has said it (the named pain is shown on its label), then the scanner passes over the
// body; six videos with their voice tracks follow.
#include <functional>

#include "experiences/InteractivePrefab.h"
#include "platform/engine/Handle.h"

namespace lv {

class Animator;
class Object;
class Text;

class Space : public InteractivePrefab {
public:
    struct ChapterOne {
        Handle<Object> MainObject;
        Handle<Animator> Scanner;  // trigger "Change" moves it on
        Handle<Text> Pain;         // its parent is the pain label
    };
    ChapterOne _chapterOne;

    static constexpr float AskAt = 57.5f;  // seconds into voice track 0: where it hurts
    static constexpr float ScanAt = 86, ChangeAt = 235, ScanEndAt = 250;

    void InitializeChapters() override;

private:
    void AskForPain();
    void ShowPainLabel(bool shown);
    // `step` `seconds` from now on the app clock, unless the chapter has changed meanwhile.
    void Later(float seconds, std::function<void()> step);
    Routine After(float seconds, int chapter, std::function<void()> step);

    bool _asking = false;
};

}  // namespace lv
