#pragma once
// What the five responsive adjusters share: a parameter set per aspect-ratio class
// (DeviceScreenInfo), the element's initial values captured when the adjuster is created, and
// the set of the current class applied when started and when the class is set, after which
// the adjuster stops listening. A missing element is logged once and left alone.
#include <string_view>

#include "menus/DeviceScreenInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Log.h"

namespace lv {

template <class Element, class Params, class Initial> class ResponsiveAdjuster : public Component {
public:
    Params devices43, devices32_1610, devices169, devices1959;
    Initial originalParameters{};

    // The set of a class (1 to 4).
    const Params& ParametersFor(int aspectClass) const {
        switch (aspectClass) {
            case 2: return devices32_1610;
            case 3: return devices169;
            case 4: return devices1959;
            default: return devices43;
        }
    }

protected:
    virtual Element* Target() const = 0;
    virtual Initial Capture(const Element& e) const = 0;
    virtual void Apply(Element& e, const Params& set) = 0;

    void Awake() override {
        if (Element* e = Target()) originalParameters = Capture(*e);
        else Log::Info("{}: no element to adjust on {:?}", Name(), GetObject()->Name());
        DeviceScreenInfo::OnResponsiveSet.Add(this, &ResponsiveAdjuster::Adjust);
    }
    void Start() override { Adjust(); }
    void OnDestroy() override { DeviceScreenInfo::OnResponsiveSet.Remove(this, &ResponsiveAdjuster::Adjust); }

    virtual std::string_view Name() const = 0;

private:
    void Adjust() {
        if (Element* e = Target()) Apply(*e, ParametersFor(DeviceScreenInfo::aspectRatio));
        DeviceScreenInfo::OnResponsiveSet.Remove(this, &ResponsiveAdjuster::Adjust);
    }
};

}  // namespace lv
