#pragma once
// The login menu panel of the start scene, themed by the brand: title, status line, the
// e-mail and password fields, remember-me, the sign-in button and the offline indicator.
// Object names (paths below the panel): Title, Feedback, Form/EmailField, Form/PasswordField,
// Form/RememberMe, Form/LoginButton, OfflineIndicator.
#include <string>

#include "platform/engine/Math.h"
#include "shell/UiConfiguration.h"

namespace lv {

class Button;
class LoginMenu;
class Object;
class Text;

// Builds the panel as a child of `parent` (a canvas of the start scene) for the headset
// (`vr`) or a phone; returns its LoginMenu.
LoginMenu* BuildLoginMenu(Object* parent, bool vr);

// Start-scene parts over the pop-up parts (other screens use them too).
namespace start_layout {
// Anchors the rectangle to the part [min, max] of its parent, no offsets.
void Fill(Object* obj, Vec2 min, Vec2 max);
// A themed rectangle over the part [min, max] of `parent`.
Object* Backdrop(Object* parent, const std::string& name, UiConfiguration::ColorType color, float alpha, Vec2 min,
                 Vec2 max);
// A themed, centred text line over the part [min, max] of `parent`.
Text* Line(Object* parent, const std::string& name, const std::string& text, UiConfiguration::ColorType color,
           UiConfiguration::SizeType size, Vec2 min, Vec2 max, bool bold = false);
// A themed button with a centred caption (child "Text") over the part [min, max].
Button* Action(Object* parent, const std::string& name, const std::string& caption, Vec2 min, Vec2 max);
}  // namespace start_layout

}  // namespace lv
