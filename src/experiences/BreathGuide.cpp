/*
 * Paces breathing with an endless routine and draws what the microphone hears. Enabling the guide
 * resets the count, starts recording and starts Cycle, which runs Phase once for breathing in and
 * once for breathing out, with pauses between. Phase moves the notch, scales the disc and grows an
 * arc while the level from GetMicLevel holds. The arc being grown is shared state: dropping its
 * handle ends that arc but leaves it visible until ClearArcs.
 */
#include "experiences/BreathGuide.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "experiences/BreathGuideNotch.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/media/Microphone.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/xr/Input.h"
#include "platform/xr/XrDevice.h"

namespace lv {

void BreathGuide::OnEnable() {
    _cycles = 0;
    _currentMeter = {};
    Microphone::Start(true, SecondBuffer, SampleRate);
    StartRoutine(Cycle());
}

void BreathGuide::OnDisable() { Microphone::End(); }

void BreathGuide::Update() {
    if (auto* level = _level.Get()) level->SetFillAmount(GetMicLevel());
}

float BreathGuide::GetMicLevel() const {
    if (XrDevice::IsDevelopment() && Input::GetKey(Key::Space)) return 1;
    // One window of samples plus one behind the writing position; none yet at the start of
    // a recording.
    const int p = Microphone::GetPosition() - (SampleWindow + 1);
    if (p < 0) return 0;
    std::vector<float> window(SampleWindow);
    if (!Microphone::GetData(window, p)) return 0;
    float peak = 0;
    for (const float s : window) peak = std::max(peak, std::fabs(s));
    // With the default range 0 to 0.01, a peak of 0.005 reads as 0.5: enough for the inhale
    // threshold of 0.2, too little for the exhale threshold of 0.6.
    return InverseLerp(_minLevel, _maxLevel, peak);
}

void BreathGuide::SetText(const std::string& text) {
    if (auto* t = _text.Get()) t->SetText(text);
}

void BreathGuide::ClearArcs() {
    if (Object* container = _meterContainer.Get())
        for (Object* arc : container->Children()) Object::Destroy(arc);
    _currentMeter = {};
}

Routine BreathGuide::Cycle() {
    for (;;) {
        SetText("Hold");
        co_await Seconds(_intervalTime);
        ClearArcs();
        // The last exhale left the notch at 1, a full turn; starting again from 0 keeps its value
        // within one turn.
        if (auto* notch = _cursor.Get()) notch->SetValue(0);
        SetText("Breathe in");
        co_await Phase(_inhaleTime, _inhaleThreshold, _inhaleColor, true, 180);
        SetText("Hold");
        co_await Seconds(_holdTime);
        SetText("Breathe out");
        co_await Phase(_exhaleTime, _exhaleThreshold, _exhaleColor, false, 360);
        // Counted only after the exhale, so a cycle cut short does not count.
        ++_cycles;
    }
}

Routine BreathGuide::Phase(float duration, float threshold, Color color, bool growing, float endAngle) {
    if (auto* marker = _levelThreshold.Get())
        if (auto* rt = marker->GetComponent<RectTransform>()) {
            // Equal left and right anchors put the marker at the threshold's fraction of the bar's
            // width, over its full height.
            rt->SetAnchors({threshold, 0}, {threshold, 1});
        }
    _currentMeter = {};
    float progress = 0;
    float lost = _maxLostTime;  // so the first arc of a phase waits for a breath
    BreathGuideNotch* notch = _cursor.Get();
    for (;;) {
        const float dt = Time::DeltaTime();
        // The share of the phase this frame covers: 0.03 s of a 3 s phase is 0.01, which moves the
        // notch by 0.005 turns. A duration of zero gives 1, so the phase ends in its first pass.
        const float s = duration > 0 ? dt / duration : 1;
        progress += s;
        if (notch) notch->SetValue(notch->Value() + s * 0.5f);
        if (Object* disc = _background.Get()) {
            const float scale = LerpF(1, _backgroundGrowth, Clamp01(growing ? progress : 1 - progress));
            disc->localScale = {scale, scale, 1};
        }
        // Short dips are tolerated: the arc goes on growing through silence until it has lasted
        // longer than _maxLostTime, and one loud frame resets the count.
        if (GetMicLevel() < threshold) lost += dt;
        else lost = 0;
        if (lost > _maxLostTime) {
            _currentMeter = {};  // a later breath starts a new arc
        } else {
            if (!_currentMeter && _meterPrefab) {
                Object* arc = _meterPrefab.Instantiate(_meterContainer.Get());
                if (arc) {
                    arc->SetName(growing ? "InhaleArc" : "ExhaleArc");
                    const float at = notch ? notch->Value() : 0;
                    arc->localRotation = Quat::Euler(0, 0, -360.f * at);
                    // Kept as a fraction of a turn for the final fill. An inhale arc begun at 0.25
                    // is rotated by -90 degrees and, if it lasts, ends with a fill of 180 / 360 -
                    // 0.25 = 0.25.
                    _currentStart = at - std::floor(at);
                    if (auto* image = arc->GetComponent<Image>()) {
                        image->color = color;
                        image->SetFillAmount(0);
                        _currentMeter = image;
                    }
                }
            }
            if (Image* meter = _currentMeter.Get()) meter->SetFillAmount(meter->FillAmount() + s * 0.5f);
        }
        if (progress >= 1) break;
        co_await NextFrame();
    }
    // The last frame usually carries progress past 1; setting the exact end angle keeps that
    // excess out of the next phase.
    if (notch) notch->SetValue(endAngle / 360.f);
    // A breath that goes on to the end of the phase ends exactly at the notch.
    if (Image* meter = _currentMeter.Get()) meter->SetFillAmount(endAngle / 360.f - _currentStart);
}

}  // namespace lv
