/*
 * Gives the shared adjuster its text and changes the font size only when flagged and above 0;
 * otherwise the text keeps the size it has.
 */
#include "menus/ResponsiveText.h"

#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

namespace lv {

Text* ResponsiveText::Target() const { return GetObject()->GetComponent<Text>(); }

float ResponsiveText::Capture(const Text& t) const { return t.FontSize(); }

void ResponsiveText::Apply(Text& t, const TextParameters& s) {
    if (s.changeFontSize && s.fontSize > 0) t.SetFontSize(static_cast<float>(s.fontSize));
}

}  // namespace lv
