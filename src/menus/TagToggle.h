#pragma once
// One on/off switch of the tag panel: icon, label, a fill shown while on and a knob that
// slides from the left end (off) to the right end (on) in 0.1 s.
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace lv {

class AspectRatioImage;
class Image;
class Text;
class Toggle;

class TagToggle : public Component {
public:
    static constexpr float TweenSpeed = 10;  // per second: a full switch takes 0.1 s
    static constexpr float OffAlpha = 0.5f;

    // Set in the layout.
    Handle<AspectRatioImage> icon;
    Handle<Toggle> toggle;
    Handle<Text> label;
    Handle<Image> onFill;
    Handle<Image> knob;
    Color knobOnColor = Color::White();

    std::function<void(bool)> onToggle;
    bool setting = false;  // true while the value is set by program

    void SetUp(const std::string& tagName, bool startOn, std::function<void(bool)> onToggle);
    // Sets the value without calling onToggle (the switch still redraws or animates).
    void ManuallySet(bool value);
    bool IsOn() const;
    void SetGraphics(bool value) { SetGraphics(value ? 1.f : 0.f); }
    void SetGraphics(float a);
    const std::string& TagName() const { return _tagName; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Wire();
    void OnValueChanged(bool value);
    void StopAnimation();
    Routine Animating(float goal);

    std::string _tagName;
    RoutineId _animation;
    bool _wired = false;
};

}  // namespace lv
