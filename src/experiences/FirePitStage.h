#pragma once
// The fire pit between the two walks: the view fades in on the fire, a voice welcomes the
// user, then asks them to give the fire what they are ready to release and waits for a
// tap; a last voice-over, the fade to black, and the walk home begins.
#include <string>

#include "experiences/TapGate.h"
#include "platform/engine/Component.h"

namespace lv {

class FirePitStage : public Component {
public:
    // Layout settings: the voice-overs in order, and how long the fire burns after the
    // welcome before the next one.
    std::string welcomeClip = "Fire Ceremony Part 10";
    std::string releaseClip = "Fire Ceremony Part 11";
    std::string farewellClip = "Fire Ceremony Part 12";
    float dwellSeconds = 4;
    float fadeSeconds = 3;

    bool WaitingForTap() const { return _waiting; }

protected:
    void Start() override;
    void Update() override { _taps.Poll(); }

private:
    Routine Ceremony();
    bool _waiting = false;
    TapGate _taps;
};

}  // namespace lv
