/*
 * Keeps the list of toggles that exclude one another and switches them through their own setters.
 * The rule against turning the last one off lives in Toggle::Set, which calls back into
 * AnyTogglesOn, so the methods here must leave the flags right before each switch. Toggles apply
 * the rules only while this group is active and enabled.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace lv {

// Returns a copy without dead members, so a listener that makes a toggle join or leave does not
// disturb a loop over it.
std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (auto& h : _toggles)
        if (Toggle* t = h.Get()) out.push_back(t);
    return out;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (std::find(_toggles.begin(), _toggles.end(), Handle<Toggle>(toggle)) == _toggles.end()) _toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(_toggles, [toggle](const Handle<Toggle>& h) { return !h.Alive() || h.Raw() == toggle; });
}

// `toggle` should already be on and registered; otherwise, without switch-off, the last of the
// others refuses to go off.
void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    for (Toggle* t : Toggles()) {
        if (t == toggle) continue;
        if (sendCallback) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->IsOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : Toggles())
        if (t->IsOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool old = allowSwitchOff;
    // Without this the last toggle on would switch itself back on in Toggle::Set.
    allowSwitchOff = true;
    for (Toggle* t : Toggles()) {
        if (sendCallback) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = old;
}

void ToggleGroup::OnEnable() {
    // Members registered while the group was off are kept; prune the dead.
    std::erase_if(_toggles, [](const Handle<Toggle>& h) { return !h.Alive(); });
}

void ToggleGroup::EnsureValidState() {
    auto members = Toggles();
    if (!allowSwitchOff && !AnyTogglesOn() && !members.empty()) {
        members.front()->SetIsOn(true);
        NotifyToggleOn(members.front());
    }
    // Read again, as the step above may have turned one on. With B and C on, in that order, B
    // stays and C goes off.
    auto on = ActiveToggles();
    for (size_t i = 1; i < on.size(); ++i) on[i]->SetIsOn(false);
}

}  // namespace lv
