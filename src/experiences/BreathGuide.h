#pragma once
// The breathing guide: paces the user through breathing in (3 s), holding (1 s), breathing
// out (3 s) and holding (1 s), with a notch travelling clockwise round a circle (half a turn
// per breath), a disc that grows while breathing in and shrinks while breathing out, and a
// coloured arc behind the notch wherever the microphone heard the breath. It records while
// it is shown and stops the microphone when it is hidden.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Template.h"

namespace lv {

class BreathGuideNotch;
class Image;
class Object;
class Text;

class BreathGuide : public Component {
public:
    static constexpr int SecondBuffer = 8;    // seconds of the microphone's ring
    static constexpr int SampleRate = 44100;  // Hz
    static constexpr int SampleWindow = 128;  // samples per level reading

    // Layout references: the instruction, the disc, the notch, the parent of the arcs and
    // the template of one arc (a radially filled image: fill 1 is a full turn), the live
    // level bar and its threshold marker (both optional).
    Handle<Text> _text;
    Handle<Object> _background;
    Handle<BreathGuideNotch> _cursor;
    Handle<Object> _meterContainer;
    Template _meterPrefab;
    Handle<Image> _level;
    Handle<Object> _levelThreshold;

    Color _inhaleColor = Color::White();
    Color _exhaleColor = Color::White();
    float _backgroundGrowth = 1.2f;
    float _minLevel = 0;
    float _maxLevel = 0.01f;
    float _inhaleThreshold = 0.2f;
    float _exhaleThreshold = 0.6f;
    float _maxLostTime = 0.3f;
    float _intervalTime = 1;
    float _inhaleTime = 3;
    float _holdTime = 1;
    float _exhaleTime = 3;

    // The breath heard now, 0 to 1 (the peak of the latest 128 samples between _minLevel
    // and _maxLevel). In the development environment the space key held is full breath.
    float GetMicLevel() const;
    // Whole cycles run since the guide was shown.
    int CyclesDone() const { return _cycles; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Routine Cycle();
    Routine Phase(float duration, float threshold, Color color, bool growing, float endAngle);
    void SetText(const std::string& text);
    void ClearArcs();

    Handle<Image> _currentMeter;
    float _currentStart = 0;  // where the current arc began, in turns
    int _cycles = 0;
};

}  // namespace lv
