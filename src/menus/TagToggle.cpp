/*
 * Drives one tag switch. A change of the Toggle, by hand or by program, reaches OnValueChanged,
 * which tells onToggle unless setting is true, then animates the graphics, or sets them at once
 * while the component is inactive. SetUp gives the switch its tag, start value and handler, and
 * asks the catalogue for the icon.
 */
#include "menus/TagToggle.h"

#include "data/Database.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "store/RatioImage.h"
#include "store/ImageDownloader.h"

namespace lv {

void TagToggle::Awake() { Wire(); }

// SetUp may come before Awake (a container sets up its own switch while they are built).
void TagToggle::Wire() {
    // Wired once, or a change would be handled twice; without a toggle it stays unwired, so a
    // later call can try again.
    if (_wired || !toggle) return;
    _wired = true;
    const Handle<TagToggle> self(this);
    toggle->onValueChanged.AddListener([self](bool value) {
        if (self) self->OnValueChanged(value);
    });
}

void TagToggle::OnValueChanged(bool value) {
    if (!setting && onToggle) onToggle(value);
    StopAnimation();
    if (IsActiveAndEnabled()) _animation = StartRoutine(Animating(value ? 1.f : 0.f));
    else SetGraphics(value);
}

void TagToggle::OnEnable() {
    StopAnimation();
    SetGraphics(IsOn());
}

void TagToggle::OnDestroy() { ImageDownloader::ClearAllRequests(this); }

void TagToggle::StopAnimation() {
    if (_animation) StopRoutine(_animation);
    _animation = {};
}

bool TagToggle::IsOn() const { return toggle && toggle->IsOn(); }

void TagToggle::SetUp(const std::string& tagName, bool startOn, std::function<void(bool)> handler) {
    Wire();
    _tagName = tagName;
    if (label) label->SetText(tagName);
    if (toggle) toggle->SetIsOn(startOn);  // runs with the previous handler
    // Swapped in after SetIsOn, so the new handler is not called for the start value.
    onToggle = std::move(handler);
    StopAnimation();
    SetGraphics(startOn);

    ImageDownloader::ClearAllRequests(this);
    const Handle<TagToggle> self(this);
    Database::GetExperiences([self, tagName](const FbDatabase::Experiences& catalogue) {
        // The switch may be gone by the time the catalogue answers.
        if (!self || !self->icon) return;
        const FbDatabase::TagMeta* meta = nullptr;
        if (catalogue.TagDict)
            if (auto it = catalogue.TagDict->find(tagName); it != catalogue.TagDict->end()) meta = &it->second;
        Object* iconObject = self->icon->GetObject();
        if (!meta || !meta->IconUrl || meta->IconUrl->empty()) {
            iconObject->SetActive(false);
            return;
        }
        iconObject->SetActive(true);
        self->icon->RequestTexture(self.Get(), *meta->IconUrl);
    });
}

void TagToggle::ManuallySet(bool value) {
    setting = true;
    if (toggle) toggle->SetIsOn(value);
    setting = false;
}

void TagToggle::SetGraphics(float a) {
    // Label and icon run from OffAlpha to full: a = 0.5 gives alpha 0.75.
    const Color faded(1, 1, 1, LerpF(OffAlpha, 1, a));
    if (label) label->color = faded;
    if (icon) icon->SetColor(faded);
    if (onFill) onFill->color = Color(1, 1, 1, a);
    if (knob) {
        knob->color = Color::Lerp(Color::White(), knobOnColor, a);
        if (auto* rt = knob->GetComponent<RectTransform>()) rt->SetAnchors({a, 0.5f}, {a, 0.5f});
    }
}

Routine TagToggle::Animating(float goal) {
    // Starts from the fill's present alpha, so a reversal midway goes on from there; without a
    // fill it starts at the opposite end.
    float a = onFill ? onFill->color.a : 1 - goal;
    for (;;) {
        const float step = Time::DeltaTime() * TweenSpeed;
        // The clamp lands exactly on goal, which the equality test below needs to end the loop:
        // steps of 0.4 give 0.4, 0.8, 1.
        a = goal > a ? std::min(goal, a + step) : std::max(goal, a - step);
        SetGraphics(a);
        if (a == goal) break;
        co_await NextFrame();
    }
    _animation = {};
}

}  // namespace lv
