#pragma once
// Per aspect-ratio class: a text's font size (0 keeps the initial one).
#include "menus/ResponsiveAdjuster.h"
#include "platform/engine/Handle.h"

namespace lv {

class Text;

struct TextParameters {
    bool changeFontSize = false;
    int fontSize = 0;
};

class ResponsiveText : public ResponsiveAdjuster<Text, TextParameters, float> {
protected:
    Text* Target() const override;
    float Capture(const Text& t) const override;
    void Apply(Text& t, const TextParameters& s) override;
    std::string_view Name() const override { return "ResponsiveText"; }
};

}  // namespace lv
