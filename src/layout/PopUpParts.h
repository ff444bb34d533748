#pragma once
// Building blocks of the pop-up templates and the brand header: themed panels, texts, buttons.
#include <string>

#include "platform/engine/Math.h"
#include "shell/UiConfiguration.h"

namespace lv {

class Button;
class Object;
class Text;

namespace popup_parts {

// Anchors the object's rectangle to a part of its parent (fractions), no offsets.
void Place(Object* obj, Vec2 min, Vec2 max);
// An object with a themed image over `parent`'s part [min, max].
Object* Panel(Object* parent, const std::string& name, UiConfiguration::ColorType color, float alpha, Vec2 min,
             Vec2 max);
// A themed, centred text over `parent`'s part [min, max].
Text* Label(Object* parent, const std::string& name, UiConfiguration::ColorType color, UiConfiguration::SizeType size,
            UiConfiguration::FontType font, Vec2 min, Vec2 max);
// A themed button of a fixed size (for a row layout) with a centred label.
Button* ThemedButton(Object* parent, const std::string& name, Vec2 size, Text** label);
// A row that centres its buttons, `spacing` apart, over `parent`'s part [min, max].
Object* ButtonRow(Object* parent, Vec2 min, Vec2 max, float spacing);

// Sizes of one form factor's pop-ups (layout units of its canvas).
struct Metrics {
    Vec2 panelMin, panelMax;  // the panel inside the pop-up layer
    bool backdrop;            // a dark layer over the whole screen below the panel (phones)
    Vec2 buttonSize;
    float buttonSpacing;
};
Metrics MetricsFor(bool vr);

}  // namespace popup_parts
}  // namespace lv
