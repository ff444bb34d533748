#pragma once
// The inner-strength ritual: a video, then five glowing orbs that the user fills with the
// words of what gives them strength and throws into a large ball, then a closing video.
#include <functional>
#include <vector>

#include "experiences/InteractivePrefab.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace lv {

class Animator;
class Object;
class SmallOrb;

class InnerStrength : public InteractivePrefab {
public:
    struct ChapterTwo {
        Handle<Object> Main;
        Handle<Animator> BigBallAnimator;  // trigger "Next" for each orb it takes, and at the end
        Handle<lv::SmallOrb> SmallOrb;
        Handle<Object> FinalEffect;
        std::vector<Color> Colors;  // one per pass, at least five
    };
    ChapterTwo _chapterTwo;

    static constexpr int Passes = 5;
    static constexpr int CloseTrack = 17;
    static constexpr float FinalEffectDelay = 5.5f;

    void InitializeChapters() override;
    int Pass() const { return _pass; }

protected:
    void OnDisable() override;

private:
    void StartPass(int i);
    void AskForStrength(int i);
    void EndRitual();
    void LeaveRitual();
    std::function<void()> Step(std::function<void()> step);
    Routine After(float seconds, std::function<void()> step);
    Routine WhenLanded(std::function<void()> step);

    int _pass = 0;
    int _ritual = 0;  // counts the starts and ends of chapter 2
};

}  // namespace lv
